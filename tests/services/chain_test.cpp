// The ad-settings chain on loopback: the link from remote configuration, the form post to the
// ad-ID server, the stored settings and the main ad manager switched on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/services/AdsIDGet.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/IDValueStorage.h"
#include "game/services/RemoteConfigLink.h"
#include "services_world.h"

namespace {

using game::IDValueStorage;
using services_test::ServicesWorld;
using standin::Endpoint;

// The twelve ad-settings keys with the values the stand-in server sends (text or number).
struct Expected {
  // Points at the static key itself, so a row reads whatever IDValueStorage::Fill last put there,
  // and a table built before a Fill still names the current key.
  const std::string* key;
  // A row uses text or number and leaves the other at "" or 0, which is what the matching getter
  // must return for it. A value stored as the wrong kind therefore fails the comparison.
  std::string text;
  int number;
};
std::vector<Expected> server_values() {
  // Every text here is non-empty and every number non-zero, so a stored value can't be mistaken
  // for an absent key. store_earlier_run also relies on empty text to mark a number key.
  return {{&IDValueStorage::Ads_Status, "on", 0},
          {&IDValueStorage::Ads_Second, "", 30},
          {&IDValueStorage::Ads_Counter, "", 3},
          {&IDValueStorage::SplashAds_Counter, "", 1},
          {&IDValueStorage::Main_Banner, "standin/main/banner", 0},
          {&IDValueStorage::Main_Interstitial, "standin/main/interstitial", 0},
          {&IDValueStorage::Main_Rewarded, "standin/main/rewarded", 0},
          {&IDValueStorage::Main_Interstitial_Splash, "standin/main/splash", 0},
          {&IDValueStorage::Exchange_Banner, "standin/exchange/banner", 0},
          {&IDValueStorage::Exchange_Interstitial, "standin/exchange/interstitial", 0},
          {&IDValueStorage::Exchange_Rewarded, "standin/exchange/rewarded", 0},
          {&IDValueStorage::Exchange_Interstitial_Splash, "standin/exchange/splash", 0}};
}
std::vector<Expected> test_values() {
  // Each splash key shares its network's plain interstitial unit. The 1 second and the counter of
  // 1 differ from the server's 30 and 3, so a server reply stored by mistake would fail.
  return {{&IDValueStorage::Ads_Status, "on", 0},
          {&IDValueStorage::Ads_Second, "", 1},
          {&IDValueStorage::Ads_Counter, "", 1},
          {&IDValueStorage::SplashAds_Counter, "", 1},
          {&IDValueStorage::Main_Banner, "ca-app-pub-3940256099942544/6300978111", 0},
          {&IDValueStorage::Main_Interstitial, "ca-app-pub-3940256099942544/1033173712", 0},
          {&IDValueStorage::Main_Rewarded, "ca-app-pub-3940256099942544/5224354917", 0},
          {&IDValueStorage::Main_Interstitial_Splash, "ca-app-pub-3940256099942544/1033173712", 0},
          {&IDValueStorage::Exchange_Banner, "/6499/example/banner", 0},
          {&IDValueStorage::Exchange_Interstitial, "/6499/example/interstitial", 0},
          {&IDValueStorage::Exchange_Rewarded, "/6499/example/rewarded", 0},
          {&IDValueStorage::Exchange_Interstitial_Splash, "/6499/example/interstitial", 0}};
}

void expect_values(engine::PrefStore& prefs, const std::vector<Expected>& values) {
  for (const Expected& e : values) {
    // Both getters run for every key: "ads.status" must read as "on" through get_string and as 0
    // through get_int.
    EXPECT_EQ(prefs.get_string(*e.key), e.text) << *e.key;
    EXPECT_EQ(prefs.get_int(*e.key), e.number) << *e.key;
  }
}

void expect_absent(engine::PrefStore& prefs) {
  // Only the keys of this table matter here. The server link isn't among them, so tests check it
  // on its own.
  for (const Expected& e : server_values()) {
    EXPECT_EQ(prefs.get_string(*e.key), "") << *e.key;
    EXPECT_EQ(prefs.get_int(*e.key), 0) << *e.key;
  }
}

// Values of an earlier run under every ad key, the link included.
void store_earlier_run(engine::PrefStore& prefs, const std::string& link) {
  for (const Expected& e : server_values()) {
    // Writes each key in its own kind. 77 and "earlier" occur in neither table, so a leftover
    // shows up in expect_values as well as in expect_absent.
    if (e.text.empty())
      prefs.set_int(*e.key, 77);
    else
      prefs.set_string(*e.key, "earlier");
  }
  prefs.set_string(IDValueStorage::Serverlink, link);
  // Leaves the store without pending changes, as a finished earlier run would, before the scene
  // loads.
  prefs.save();
}

engine::Node& ad_node(engine::World& w) {
  engine::Node* n = w.find_active("AdSettings");
  // Throwing lets the helpers below dereference the result, and the test fails with this text
  // instead of a null access.
  if (!n) throw std::runtime_error("no AdSettings node");
  return *n;
}
// The manager is switched on last in the chain, so most tests wait for this and then look at the
// stored keys.
bool manager_on(engine::World& w) {
  return ad_node(w).get_component<game::AdsManagerScript>()->enabled();
}
bool fetch_on(engine::World& w) { return ad_node(w).get_component<game::AdsIDGet>()->enabled(); }

TEST(AdSettingsChain, FetchesTheLinkPostsThePackageAndStoresTheTwelveKeysUnderItsPrefix) {
  ServicesWorld s;
  s.settings.package_id = "a.b";
  s.device.package = "a.b";
  // The prefix is joined to each suffix without a separator, so "a.b" and "fb.server.link" become
  // the "a.bfb.server.link" read below. It must match the package given to the settings and the
  // device.
  IDValueStorage::Fill("a.b");
  // Capturing starts before the scene loads, so the first configuration lines are included.
  engine::LogCapture log;
  s.load_ad_settings();
  EXPECT_FALSE(manager_on(s.world));
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));

  auto& prefs = s.world.prefs();
  // These keys are spelled out because a check through the IDValueStorage fields would still pass
  // if a suffix changed. Settings saved by installed games depend on the exact spelling, including
  // "ads.seconde".
  EXPECT_EQ(prefs.get_string("a.bfb.server.link"), s.server.base() + "/frontlink/api.php");
  EXPECT_EQ(prefs.get_string("a.bads.status"), "on");
  EXPECT_EQ(prefs.get_int("a.bads.seconde"), 30);
  expect_values(prefs, server_values());
  EXPECT_FALSE(prefs.has_unsaved_changes());
  // One element means exactly one post as well as the right package.
  EXPECT_EQ(s.server.posted_packages(), std::vector<std::string>{"a.b"});
  ASSERT_EQ(s.server.posted_content_types().size(), 1u);
  // Only the start is compared, since a charset may follow the media type.
  EXPECT_EQ(s.server.posted_content_types()[0].rfind("application/x-www-form-urlencoded", 0), 0u);

  const std::vector<std::string> in_order = {
      "Remote config is configured and ready", "Fetching data...", "Fetch completed successfully!",
      "Remote data loaded and ready (last fetch time ",
      "Form upload complete! {\"status\":\"1\",\"package_name\":\"a.b\""};
  // Moves on only when a line starts with the next expected text. Other lines may come between,
  // but a text logged too early isn't counted, so at stops at the first one missing or out of
  // order.
  std::size_t at = 0;
  for (const std::string& line : log.lines())
    if (at < in_order.size() && line.rfind(in_order[at], 0) == 0) ++at;
  EXPECT_EQ(at, in_order.size()) << "missing or out of order: "
                                 << (at < in_order.size() ? in_order[at] : "");
}

TEST(AdSettingsChain, TestModesStoreTheBuiltInValuesWithoutContactingAnyServer) {
  ServicesWorld s;
  s.settings.remote_config_test = true;
  s.settings.ad_id_test = true;
  s.settings.ad_id_server = "http://ads.example/frontlink/api.php";
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }, 2.0));
  // Gives a late request time to reach the server before the counts below are read.
  s.run_for(0.1);
  auto& prefs = s.world.prefs();
  // The configured address is stored as the link even though nothing is posted to it in this mode.
  EXPECT_EQ(prefs.get_string(IDValueStorage::Serverlink), "http://ads.example/frontlink/api.php");
  expect_values(prefs, test_values());
  EXPECT_FALSE(prefs.has_unsaved_changes());
  EXPECT_EQ(s.server.requests(Endpoint::RemoteConfig), 0);
  EXPECT_EQ(s.server.requests(Endpoint::AdId), 0);
}

TEST(AdSettingsChain, TheFetchTestModeStoresTestValuesAtEveryActivationAndNeverDeletesThem) {
  ServicesWorld s;
  s.settings.ad_id_test = true;
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  auto& fetch = *ad_node(s.world).get_component<game::AdsIDGet>();
  // With the banner key gone, expect_values can pass only if the second activation writes the
  // values again.
  s.world.prefs().delete_key(IDValueStorage::Main_Banner);
  fetch.set_enabled(false);
  fetch.set_enabled(true);
  s.run_for(0.05);
  expect_values(s.world.prefs(), test_values());
  EXPECT_EQ(s.server.requests(Endpoint::AdId), 0);
  EXPECT_GE(s.server.requests(Endpoint::RemoteConfig), 1);
}

TEST(AdSettingsChain, KeysOfAnEarlierRunAreDeletedBeforeTheFirstFrameAndTheLinkIsKept) {
  ServicesWorld s;
  s.settings.remote_config_test = true;
  s.settings.ad_id_server = s.server.base() + "/frontlink/api.php";
  // A delayed reply leaves a gap in which the old keys are already deleted and no new ones stored,
  // and the checks below fall into that gap.
  s.server.set_mode(Endpoint::AdId, "slow");
  store_earlier_run(s.world.prefs(), "old link");
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return fetch_on(s.world); }));
  s.world.run_frames(2);
  expect_absent(s.world.prefs());
  // The link key survives the deletion, but its value is the configured address and no longer "old
  // link".
  EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Serverlink), s.settings.ad_id_server);
  EXPECT_FALSE(manager_on(s.world)) << "the manager waits for the reply";
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  expect_values(s.world.prefs(), server_values());
}

// Replies and requests that store nothing: the keys of the earlier run stay deleted, and the
// manager is switched on all the same.
TEST(AdSettingsChain, AFailedOrRefusedExchangeStoresNothingAndStillSwitchesTheManagerOn) {
  for (const std::string mode :
       {"status0", "notfound", "notjson", "missing", "wrongkinds", "deep", "oversized"}) {
    SCOPED_TRACE(mode);
    ServicesWorld s;
    s.settings.remote_config_test = true;
    s.settings.ad_id_server = s.server.base() + "/frontlink/api.php";
    // Stops here if the server doesn't accept the mode, so that a misspelt name can't pass for a
    // tested case.
    ASSERT_TRUE(s.server.set_mode(Endpoint::AdId, mode));
    store_earlier_run(s.world.prefs(), "");
    engine::LogCapture log;
    s.load_ad_settings();
    ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
    // Nothing may be stored in part: if one member can't be used, the usable ones are dropped too.
    expect_absent(s.world.prefs());
    // Exactly one request, so a failure isn't retried.
    EXPECT_EQ(s.server.requests(Endpoint::AdId), 1);
    EXPECT_FALSE(log.lines().empty());
  }
}

TEST(AdSettingsChain, WithNoStoredLinkThePostFailsWithALogLineAndTheManagerIsSwitchedOn) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::RemoteConfig, "nolink");
  engine::LogCapture log;
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  EXPECT_TRUE(log.contains("no address to request"));
  EXPECT_EQ(s.server.requests(Endpoint::AdId), 0);
  expect_absent(s.world.prefs());
}

TEST(AdSettingsChain, AnEmptyConfiguredLinkIsStoredAsTheEmptyAddressAndThePostFails) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::RemoteConfig, "emptylink");
  // A working address is stored first. If the empty link were ignored, the post would reach the
  // server and the count below would be 1 instead of 0.
  s.world.prefs().set_string(IDValueStorage::Serverlink, s.server.base() + "/frontlink/api.php");
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Serverlink), "");
  EXPECT_EQ(s.server.requests(Endpoint::AdId), 0);
}

TEST(AdSettingsChain, AnOffStatusIsStoredAsReceived) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::AdId, "off");
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Ads_Status), "off");
  // The status doesn't filter the rest of the reply: the unit ids are stored even when ads are
  // off.
  EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Main_Banner), "standin/main/banner");
}

TEST(AdSettingsChain, WithoutInternetAtTheStartTheFetchStaysOffForTheWholeRun) {
  ServicesWorld s;
  s.device.reach = platform::Reachability::NotReachable;
  s.world.prefs().set_string(IDValueStorage::Main_Banner, "earlier");
  s.load_ad_settings();
  s.run_for(0.2);
  // The connection returns while the scene is running. Reachability counts only at the start, so
  // nothing may begin now.
  s.device.reach = platform::Reachability::ViaLocalArea;
  s.run_for(0.3);
  EXPECT_FALSE(fetch_on(s.world));
  EXPECT_FALSE(manager_on(s.world));
  EXPECT_EQ(s.server.requests(Endpoint::RemoteConfig), 0);
  EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Main_Banner), "earlier")
      << "neither refreshed nor deleted";
}

TEST(AdSettingsChain, AFailedFetchOrAMissingServiceLeavesTheFetchOffAndTheStoredLinkAlone) {
  struct Case {
    const char* name;
    std::string config_mode;
    bool no_endpoint;
    const char* log_text;
  };
  for (const Case& c :
       {Case{"no endpoint", "normal", true,
             "Could not resolve all remote config dependencies: UnavailableNoEndpoint"},
        Case{"404 page", "notfound", false, "Remote config: fetch failed"},
        Case{"not JSON", "notjson", false, "Remote config: fetch failed"},
        Case{"too deep", "deep", false, "Remote config: fetch failed"}}) {
    SCOPED_TRACE(c.name);
    ServicesWorld s;
    // An empty URL makes the service itself unavailable, while the other cases reach the server
    // and fail on its reply.
    if (c.no_endpoint) s.settings.remote_config_url.clear();
    s.server.set_mode(Endpoint::RemoteConfig, c.config_mode);
    s.world.prefs().set_string(IDValueStorage::Serverlink, "kept");
    engine::LogCapture log;
    s.load_ad_settings();
    // Waits for the log line because the manager never comes on here to mark the end. The short
    // run after it would reveal a fetch switched on late.
    ASSERT_TRUE(s.run_until([&] { return log.contains(c.log_text); }));
    s.run_for(0.1);
    EXPECT_FALSE(fetch_on(s.world));
    EXPECT_EQ(s.world.prefs().get_string(IDValueStorage::Serverlink), "kept");
    EXPECT_FALSE(log.contains("Fetch completed successfully!"));
  }
}

TEST(AdSettingsChain, ReloadingTheSceneNeitherFetchesAgainNorMakesASecondInstance) {
  ServicesWorld s;
  s.load_ad_settings();
  ASSERT_TRUE(s.run_until([&] { return manager_on(s.world); }));
  game::RemoteConfigLink* first = game::RemoteConfigLink::instance.get();
  s.run_for(0.1);
  // Taken once the first chain has finished, so any growth after the reload comes from a second
  // fetch.
  const int config_requests = s.server.requests(Endpoint::RemoteConfig);
  s.world.load_scene_now("Services");
  s.run_for(0.2);
  std::size_t nodes = 0;
  for (engine::Node* root : s.world.roots())
    if (root->name() == "AdSettings" && !root->destroy_pending()) ++nodes;
  EXPECT_EQ(nodes, 1u);
  EXPECT_EQ(game::RemoteConfigLink::instance.get(), first);
  EXPECT_EQ(s.server.requests(Endpoint::RemoteConfig), config_requests);
  EXPECT_EQ(s.server.requests(Endpoint::AdId), 1);
}

}  // namespace
