/*
 * Runs the ad manager in a simulated world with two ad networks and checks which network serves
 * each ad, how a failure hands over and what a watched video grants. Tests that store settings do
 * so before adding the manager, then let game time pass so that ads can load before one is asked
 * for. Ads are found by node name under the simulation's stage, and the text of the serving
 * network tells the two apart.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/services/AppInstallationChecker.h"

namespace {

using ads_test::AdsWorld;
using ads_test::contains;
using ads_test::StoredSettings;
using platform::adsim::kBannerNode;
using platform::adsim::kInterstitialNode;
using platform::adsim::kRewardedNode;

constexpr const char* kMain = "Main ad network";
constexpr const char* kSecond = "Second ad network";

// One row: the stored settings and the network label expected on each kind of ad. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores.
struct NetworkCase {
  const char* name;
  StoredSettings stored;
  const char* banner;
  const char* interstitial;
  const char* rewarded;
};

// ids is a keyword, not an identifier: "none" empties all three, "no banner" empties only the
// banner's, and other words such as "all" keep the defaults of StoredSettings.
StoredSettings with(std::string status, std::string ids) {
  StoredSettings s;
  s.status = std::move(status);
  if (ids == "none") s.banner = s.interstitial = s.rewarded = "";
  if (ids == "no banner") s.banner = "";
  return s;
}

class WhichNetworkServes : public testing::TestWithParam<NetworkCase> {};

TEST_P(WhichNetworkServes, EachAdByTheStoredSettings) {
  const NetworkCase& c = GetParam();
  AdsWorld t;
  t.store(c.stored);
  t.add_video_ads();
  t.add_manager();
  t.run_seconds(2.5);  // both networks load
  EXPECT_TRUE(contains(t.served_by(kBannerNode), c.banner)) << t.served_by(kBannerNode);
  EXPECT_TRUE(t.tagged(kBannerNode)) << "every creative says it is a test ad";

  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  EXPECT_TRUE(contains(t.served_by(kInterstitialNode), c.interstitial))
      << t.served_by(kInterstitialNode);
  EXPECT_TRUE(t.tagged(kInterstitialNode));
  // The interstitial has to be gone before the video is asked for, so a failed close ends the test
  // here.
  ASSERT_TRUE(t.close_ad());
  t.run_seconds(2.5);

  game::AdsManagerScript::Instance->ShowRewardedAd();
  t.run_seconds(0.1);
  EXPECT_TRUE(contains(t.served_by(kRewardedNode), c.rewarded)) << t.served_by(kRewardedNode);
  EXPECT_TRUE(t.tagged(kRewardedNode));
}

// The rows show that the banner follows its stored identifier while interstitials and videos also
// follow the status: "off" with all identifiers keeps the main banner but sends the other two to
// the second network. Without identifiers even "on" ends at the second network for all three.
INSTANTIATE_TEST_SUITE_P(
    Settings, WhichNetworkServes,
    testing::Values(
        NetworkCase{"on", with("on", "all"), kMain, kMain, kMain},
        NetworkCase{"off", with("off", "all"), kMain, kSecond, kSecond},
        NetworkCase{"off_without_banner_id", with("off", "no banner"), kSecond, kSecond, kSecond},
        NetworkCase{"absent", with("", "none"), kSecond, kSecond, kSecond},
        // The main banner is asked for with an empty identifier and fails over.
        NetworkCase{"on_with_empty_ids", with("on", "none"), kSecond, kSecond, kSecond}),
    [](const testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

TEST(AdsManager, WithoutInternetInterstitialsAndVideosGoToTheSecondNetwork) {
  AdsWorld t;
  t.store(StoredSettings{});
  t.add_video_ads();
  t.add_manager();
  t.run_seconds(2.5);
  // The connection drops only after 2.5 s of loading, so the network must be chosen when the ad is
  // asked for, not when it loads.
  t.set_online(false);
  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  EXPECT_TRUE(contains(t.served_by(kInterstitialNode), kSecond));
}

TEST(AdsManager, AFailedMainBannerHandsOverToTheSecondNetwork) {
  platform::AdSimulation sim;
  // The main network has no banner to give. The simulation is set up before the world is built
  // from it.
  sim.main.banner.fill = false;
  AdsWorld t(sim);
  t.store(StoredSettings{});
  t.add_video_ads();
  t.add_manager();
  t.run_seconds(2.5);
  EXPECT_TRUE(contains(t.served_by(kBannerNode), kSecond));
  // One failure leads to exactly one show, not a repeated one.
  EXPECT_EQ(t.ads->second().banner_shows(), 1);
}

TEST(AdsManager, EveryResultScreenShowsAnInterstitialAndAFreshOneIsRequestedAfterEachShow) {
  AdsWorld t;
  t.store(StoredSettings{});
  t.add_manager();
  t.run_seconds(1.5);
  for (int i = 0; i < 3; ++i) {
    // Counted before the screen appears, because adding the screen both shows the loaded ad and
    // starts the next load.
    const int loads = t.ads->main().loads_started();
    auto& screen = t.add_result_screen();
    t.run_seconds(0.1);
    EXPECT_TRUE(t.shown(kInterstitialNode)) << "result screen " << i;
    EXPECT_EQ(t.ads->main().loads_started(), loads + 1);
    ASSERT_TRUE(t.close_ad());
    // The old screen goes away so that the next round's interstitial can only come from a new one.
    screen.node().destroy();
    t.run_seconds(1.5);
  }
  // Asked again while the fresh one still loads: nothing more shows, and yet another is requested.
  const int loads = t.ads->main().loads_started();
  game::AdsManagerScript::Instance->ShowInterstitial();
  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  int shown = 0;
  for (engine::Node* n : t.world.find_active("TestAds")->children())
    shown += n->name() == kInterstitialNode;
  EXPECT_EQ(shown, 1);
  // Both calls started a load, though only the first had an ad to show.
  EXPECT_EQ(t.ads->main().loads_started(), loads + 2);
}

TEST(AdsManager, EachHubRequestAddsAMainBannerAndKeepsTheEarlierOne) {
  AdsWorld t;
  t.store(StoredSettings{});
  auto& manager = t.add_manager();
  t.run_seconds(1.5);
  manager.RequestBanner();
  t.run_seconds(1.5);
  int banners = 0;
  for (engine::Node* n : t.world.find_active("TestAds")->children())
    banners += n->name() == kBannerNode;
  // One banner from the manager's own start and one from the explicit request.
  EXPECT_EQ(banners, 2);
}

TEST(AdsManager, HideBannerAdsActsOnlyWhileBannerShowReadsOne) {
  AdsWorld t;
  t.store(StoredSettings{});
  auto& manager = t.add_manager();
  manager.HideBannerAds();  // no banner view yet: nothing to do
  t.run_seconds(1.5);
  ASSERT_TRUE(t.shown(kBannerNode));
  EXPECT_EQ(t.world.prefs().get_int("bannerShow"), 1);

  // The stored value is changed behind the manager's back while its banner is still up, to show
  // that the preference alone blocks the hiding.
  t.world.prefs().set_int("bannerShow", 0);
  manager.HideBannerAds();
  t.run_seconds(0.1);
  EXPECT_TRUE(t.shown(kBannerNode));

  t.world.prefs().set_int("bannerShow", 1);
  manager.HideBannerAds();
  t.run_seconds(0.1);
  EXPECT_FALSE(t.shown(kBannerNode));
  EXPECT_EQ(manager.bannerView, nullptr);
  // Hiding leaves the preference at 1, so it does not tell whether a banner is on screen.
  EXPECT_EQ(t.world.prefs().get_int("bannerShow"), 1);
  // Destroyed, not only hidden: the network holds no banner for it any more.
  const engine::Node* stage = t.world.find_active("TestAds");
  int banners = 0;
  // The stage node may itself be absent once no ad is left, which counts as no banners.
  if (stage)
    for (const engine::Node* n : stage->children()) banners += n->name() == kBannerNode;
  EXPECT_EQ(banners, 0);
}

TEST(AdsManager, ASecondManagerRemovesOnlyItselfAndBothSurviveLoads) {
  AdsWorld t;
  auto& first = t.add_manager();
  auto& node = t.world.create_node("Copy");
  // The duplicate component goes, but the node it sat on stays and is kept across loads, as the
  // checks below require.
  node.add_component<game::AdsManagerScript>();
  t.run_seconds(0.1);
  EXPECT_EQ(game::AdsManagerScript::Instance.get(), &first);
  EXPECT_EQ(node.get_component<game::AdsManagerScript>(), nullptr);
  EXPECT_TRUE(node.survives_loads());
  EXPECT_TRUE(first.node().survives_loads());
}

// The reward: one ClaimSkin per earned reward, none for a video that fails, is skipped or closed
// early.
struct RewardCase {
  // One scripted viewing: the network that serves it, how it ends, the skins claimed and a log
  // line that must appear.
  const char* name;
  bool second_network;
  std::vector<platform::ScriptedResult> results;  // empty: the viewer closes early by hand
  int claims;
  const char* log;
};

class RewardedVideo : public testing::TestWithParam<RewardCase> {};

TEST_P(RewardedVideo, ClaimsTheSkinOnlyWhenTheRewardIsEarned) {
  const RewardCase& c = GetParam();
  platform::AdSimulation sim;
  // Both networks get the same script, so the stored status alone decides which one plays it.
  sim.main.rewarded.results = c.results;
  sim.main.rewarded.video_seconds = 2.0;
  sim.second.rewarded.results = c.results;
  sim.second.rewarded.video_seconds = 2.0;
  AdsWorld t(sim);
  engine::LogCapture log;
  t.store(c.second_network ? with("off", "all") : with("on", "all"));
  // The screen must exist first: the video is started through UIGameover::instance, and the claim
  // is made there.
  t.add_result_screen();
  t.add_video_ads();
  t.add_manager();
  t.run_seconds(2.5);
  game::UIGameover::instance->ClaimVideoShow();
  t.run_seconds(0.5);
  if (c.results.empty()) {
    // Only 0.5 s of the 2 s video has played, so this close comes before the reward is earned.
    ASSERT_TRUE(t.close_ad());
  }
  // Long enough for an uninterrupted video to end: 0.5 + 4.0 s against 2 s.
  t.run_seconds(4.0);
  EXPECT_FALSE(t.shown(kRewardedNode));
  // The game must be running again after every outcome, failures included.
  EXPECT_FALSE(t.world.time().paused());
  EXPECT_EQ(t.skins_claimed(), c.claims);
  EXPECT_TRUE(log.contains(c.log)) << c.log;
}

using platform::ScriptedResult;
// Each network logs the same line for a skip and an early close, so those rows differ only in how
// the video ends. The text for main_failed stops before the message itself, leaving its wording
// open.
INSTANTIATE_TEST_SUITE_P(
    Results, RewardedVideo,
    testing::Values(
        RewardCase{"main_finished",
                   false,
                   {ScriptedResult::Finished},
                   1,
                   "HandleRewardedAdRewarded event received for 10 coins"},
        RewardCase{"main_skipped",
                   false,
                   {ScriptedResult::Skipped},
                   0,
                   "HandleRewardedAdClosed event received"},
        RewardCase{"main_closed_early", false, {}, 0, "HandleRewardedAdClosed event received"},
        RewardCase{"main_failed",
                   false,
                   {ScriptedResult::Failed},
                   0,
                   "HandleRewardedAdFailedToShow event received with message: "},
        RewardCase{"second_finished",
                   true,
                   {ScriptedResult::Finished},
                   1,
                   "The ad was successfully shown."},
        RewardCase{"second_skipped",
                   true,
                   {ScriptedResult::Skipped},
                   0,
                   "The ad was skipped before reaching the end."},
        RewardCase{
            "second_closed_early", true, {}, 0, "The ad was skipped before reaching the end."},
        RewardCase{
            "second_failed", true, {ScriptedResult::Failed}, 0, "The ad failed to be shown."}),
    [](const testing::TestParamInfo<RewardCase>& info) { return info.param.name; });

TEST(AdsManager, AWatchedVideoWithoutAResultScreenGrantsNothing) {
  platform::AdSimulation sim;
  sim.main.rewarded.results = {ScriptedResult::Finished};
  sim.main.rewarded.video_seconds = 1.0;
  AdsWorld t(sim);
  engine::LogCapture log;
  t.store(StoredSettings{});
  t.add_manager();
  t.run_seconds(1.5);
  // Asked of the manager directly, since there is no result screen to start it.
  game::AdsManagerScript::Instance->ShowRewardedAd();
  t.run_seconds(3.0);
  EXPECT_EQ(t.skins_claimed(), 0);
  // The reward event did arrive; the missing screen is why no skin was claimed.
  EXPECT_TRUE(log.contains("HandleRewardedAdRewarded event received for 10 coins"));
}

TEST(AdsManager, AnInterstitialTheSecondNetworkCannotServeGivesWayToTheCrossPromotion) {
  platform::AdSimulation sim;
  sim.second.default_ad.fill = false;  // readiness is asked of the default placement
  AdsWorld t(sim);
  engine::LogCapture log;
  t.store(with("off", "all"));
  t.world.create_node("CrossPromotion").add_component<game::AppInstallationChecker>();
  t.add_video_ads();
  t.add_manager();
  t.run_seconds(2.5);
  // The interstitial's own placement is ready, so the refusal below can only come from the
  // unfilled default placement.
  ASSERT_TRUE(t.world.service<platform::SecondAdNetwork>()->is_ready("Interstitial_Android"));
  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  EXPECT_FALSE(t.shown(kInterstitialNode));
  EXPECT_TRUE(log.contains("Interstitial ad not ready at the moment! Please try again later!"));
  EXPECT_TRUE(log.contains("VORNE ...bnr Not Show"));
}

}  // namespace
