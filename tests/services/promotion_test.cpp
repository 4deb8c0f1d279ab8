// Cross-promotion against the stand-in servers: the downloads, the order of the installed checks,
// the banner and its two buttons, and replies that must change nothing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/runtime_pictures.h"
#include "game/services/AppInstallationChecker.h"
#include "game/services/PromoRetriveData.h"
#include "services_world.h"

namespace {

using game::AppInstallationChecker;
using game::PromoRetriveData;
using services_test::ServicesWorld;
using standin::Endpoint;

// The first three identifiers are those of the usual list; the next three belong to the second
// object of the "two" reply.
const std::vector<std::string>& ids() { return standin::StandInServer::game_ids(); }

// Loads the cross-promotion node and waits for the three pictures.
void load_pictures(ServicesWorld& s) {
  s.load_cross_promotion();
  // A fatal failure here ends only this helper, not the test that called it.
  ASSERT_TRUE(s.run_until([] { return PromoRetriveData::isLoadData; }));
}

// Null until a banner has been made and again once it is destroyed.
engine::Node* banner() { return AppInstallationChecker::UIbnr.get(); }

// The log lines of the cross-promotion code, in order.
std::vector<std::string> vorne_lines(const engine::LogCapture& log) {
  std::vector<std::string> out;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  for (const auto& line : log.lines())
    if (line.rfind("VORNE", 0) == 0) out.push_back(line);
  return out;
}

// Read as the program starts, before any test or download can change them: a game that has just
// started holds no banner pictures, and a banner asked for then must wait for them.
const bool kLoadedAtStart = PromoRetriveData::isLoadData;
const std::size_t kPicturesAtStart = PromoRetriveData::Banner_Img.size();

TEST(CrossPromotion, AGameThatHasJustStartedHasNoBannersLoaded) {
  EXPECT_FALSE(kLoadedAtStart);
  EXPECT_EQ(kPicturesAtStart, 0u);
}

TEST(CrossPromotion, DownloadsTheListStoresTheBundlesAndOnePicturePerGame) {
  ServicesWorld s;
  // Capturing starts before the load because the lines checked below are written while the
  // downloads run.
  engine::LogCapture log;
  load_pictures(s);
  auto& prefs = s.world.prefs();
  EXPECT_EQ(prefs.get_string("bundle_1"), ids()[0]);
  EXPECT_EQ(prefs.get_string("bundle_2"), ids()[1]);
  EXPECT_EQ(prefs.get_string("bundle_3"), ids()[2]);
  ASSERT_EQ(PromoRetriveData::Banner_Img.size(), 3u);
  // Downloads may finish in any order, so the names are compared as a set.
  std::set<std::string> names;
  for (const auto& t : PromoRetriveData::Banner_Img) {
    names.insert(t.name);
    EXPECT_TRUE(s.world.pictures().has(t.sprite.name));
  }
  EXPECT_EQ(names, (std::set<std::string>{ids()[0], ids()[1], ids()[2]}));
  EXPECT_TRUE(log.contains(":::::::::::    False"));
  EXPECT_TRUE(log.contains(ids()[0] + "   " + ids()[1] + "   " + ids()[2]));
  EXPECT_EQ(log.count("GetData 3 times"), 1u);
}

// Which of the three games are installed, and what the checks then do.
struct InstalledCase {
  const char* name;
  // Zero-based positions in ids() of the games that are installed.
  std::set<int> installed;
  // One-based number of the game that gets the banner, or 0 when all three are installed.
  int bnr_number;
  std::vector<std::string> lines;
};

// The checks stop at the first game that is not installed. With only the first installed, the
// second is asked about and chosen as number 2, and no line for the third appears. The whole list
// of lines is compared, so an extra check or a changed order fails.
TEST(CrossPromotion, TheFirstGameNotInstalledGetsTheBannerInTheOrderOfTheChecks) {
  const std::vector<InstalledCase> cases = {
      {"none installed",
       {},
       1,
       {"VORNE ...bnr Show", "VORNE 1st app checker :  " + ids()[0],
        "VORNE-1st This is not installed", "VORNE bnr_number   1"}},
      {"first installed",
       {0},
       2,
       {"VORNE ...bnr Show", "VORNE 1st app checker :  " + ids()[0], "VORNE-1st This is installed",
        "VORNE 2nd app checker :  " + ids()[1], "VORNE bnr_number   2"}},
      {"first two installed",
       {0, 1},
       3,
       {"VORNE ...bnr Show", "VORNE 1st app checker :  " + ids()[0], "VORNE-1st This is installed",
        "VORNE 2nd app checker :  " + ids()[1], "VORNE 3rd app checker :  " + ids()[2],
        "VORNE bnr_number   3"}},
      {"all installed",
       {0, 1, 2},
       0,
       {"VORNE ...bnr Show", "VORNE 1st app checker :  " + ids()[0], "VORNE-1st This is installed",
        "VORNE 2nd app checker :  " + ids()[1], "VORNE 3rd app checker :  " + ids()[2],
        "VORNE : ALL prior App Install already"}},
  };
  for (const InstalledCase& c : cases) {
    SCOPED_TRACE(c.name);
    ServicesWorld s;
    for (int i : c.installed) s.packages.installed.insert(ids()[static_cast<std::size_t>(i)]);
    load_pictures(s);
    // Capturing starts only after the load, so that lines from the downloads cannot mix with those
    // of the checks.
    engine::LogCapture log;
    AppInstallationChecker::instance->ShowStaticAds();
    s.world.run_frames(2);
    EXPECT_EQ(vorne_lines(log), c.lines);
    EXPECT_EQ(AppInstallationChecker::bnr_number, c.bnr_number);
    // With every game installed no banner is made, so there is no picture to examine.
    if (c.bnr_number == 0) {
      EXPECT_EQ(banner(), nullptr);
      continue;
    }
    ASSERT_NE(banner(), nullptr);
    EXPECT_TRUE(banner()->active_in_hierarchy());
    EXPECT_EQ(banner()->name(), "BannerUI");
    const auto* picture =
        banner()->find_descendant("BannerAds_Img")->get_component<engine::Image>();
    // The banner number counts from one: number 2 is ids()[1].
    const std::string& chosen = ids()[static_cast<std::size_t>(c.bnr_number - 1)];
    bool shows_chosen = false;
    // The picture is looked up by game name, since its position depends on which download finished
    // first. The banner must show the sprite stored under the chosen name.
    for (const auto& t : PromoRetriveData::Banner_Img)
      shows_chosen |= t.name == chosen && t.sprite == picture->sprite;
    EXPECT_TRUE(shows_chosen);
    // The package manager is asked for the identifiers unchanged, underscores and all.
    EXPECT_EQ(s.packages.asked.front(), ids()[0]);
  }
}

TEST(CrossPromotion, InstallOpensTheStorePageOfTheDottedPackageAndCloseDestroysTheBanner) {
  ServicesWorld s;
  load_pictures(s);
  AppInstallationChecker::instance->ShowStaticAds();
  s.world.run_frames(1);
  engine::Node* shown = banner();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->find_descendant("btnInstall")->get_component<engine::Button>()->click());
  s.world.run_frames(1);
  // The whole list is compared, so one click must open exactly one page. Its address has dots
  // where the identifier may have underscores.
  EXPECT_EQ(s.device.opened_urls,
            std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.mosquitobite.flyswat"});
  EXPECT_NE(banner(), nullptr) << "the install button does not close the banner";
  ASSERT_TRUE(shown->find_descendant("btnClose")->get_component<engine::Button>()->click());
  // The banner is checked after a further frame, which gives its destruction time to take effect.
  s.world.run_frames(1);
  EXPECT_EQ(banner(), nullptr);
}

TEST(CrossPromotion, TheStoreAddressDotsUnderscoresAndEscapesTheRest) {
  const std::string base = "https://store.example";
  EXPECT_EQ(AppInstallationChecker::StoreAddress(base, "a_b_c"),
            base + "/store/apps/details?id=a.b.c");
  EXPECT_EQ(AppInstallationChecker::StoreAddress(base, "a.b"), base + "/store/apps/details?id=a.b");
  // The blank, ampersand, equals sign and hash become %20, %26, %3D and %23, so an identifier
  // cannot add a second parameter or a fragment to the address.
  EXPECT_EQ(AppInstallationChecker::StoreAddress(base, "x y&z=1#"),
            base + "/store/apps/details?id=x%20y%26z%3D1%23");
}

// The static reference holds only the latest banner, and a close button destroys what that
// reference holds, not the banner it sits on. Closing the older one therefore removes the newer
// and leaves the older standing.
TEST(CrossPromotion, TwoBannersWithoutClosingAndCloseOnEitherDestroysTheNewer) {
  ServicesWorld s;
  load_pictures(s);
  AppInstallationChecker::instance->ShowStaticAds();
  s.world.run_frames(1);
  engine::Ref<engine::Node> older = banner();
  AppInstallationChecker::instance->ShowStaticAds();
  s.world.run_frames(1);
  engine::Ref<engine::Node> newer = banner();
  ASSERT_TRUE(older && newer);
  ASSERT_NE(older.get(), newer.get());
  older->find_descendant("btnClose")->get_component<engine::Button>()->click();
  s.world.run_frames(1);
  // A reference to a destroyed node tests as false, so these two show which banner is gone.
  EXPECT_TRUE(older);
  EXPECT_FALSE(newer);
}

TEST(CrossPromotion, TheLastAdsDetailObjectGivesThePicture) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoDetail, "several");
  load_pictures(s);
  for (const auto& t : PromoRetriveData::Banner_Img) {
    // The size tells the pictures apart: 600 x 300 belongs to the last object of the reply.
    EXPECT_EQ(t.width, 600) << t.name;
    EXPECT_EQ(t.height, 300) << t.name;
  }
}

TEST(CrossPromotion, TwoTopGamesObjectsStartSixDownloadsAndLeaveTheSecondsIdentifiers) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoList, "two");
  s.load_cross_promotion();
  // Waits for the count and not for the loaded flag, which could be set before all six pictures
  // have arrived.
  ASSERT_TRUE(s.run_until([] { return PromoRetriveData::Banner_Img.size() == 6; }));
  EXPECT_TRUE(PromoRetriveData::isLoadData);
  const auto asked = s.server.detail_requests();
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()),
            std::set<std::string>(ids().begin(), ids().end()));
  EXPECT_EQ(asked.size(), 6u);
  // Two objects of three games each write to the same three preferences, so the second object's
  // identifiers, ids()[3] to ids()[5], remain.
  EXPECT_EQ(s.world.prefs().get_string("bundle_1"), ids()[3]);
  EXPECT_EQ(s.world.prefs().get_string("bundle_2"), ids()[4]);
  EXPECT_EQ(s.world.prefs().get_string("bundle_3"), ids()[5]);
}

TEST(CrossPromotion, ReactivationEmptiesThePicturesButKeepsTheLoadedFlag) {
  ServicesWorld s;
  load_pictures(s);
  // Must precede the reactivation, which asks for the list again; a quick reply could refill the
  // pictures before the checks.
  s.server.set_mode(Endpoint::PromoList, "slow");
  engine::Node* node = s.world.find_active("CrossPromotion");
  ASSERT_NE(node, nullptr);
  node->set_active(false);
  node->set_active(true);
  EXPECT_TRUE(PromoRetriveData::Banner_Img.empty());
  EXPECT_TRUE(PromoRetriveData::isLoadData);
  // The flag still allows a banner, so the copy is made, but with no pictures stored none matches
  // the chosen game and the copy stays inactive.
  AppInstallationChecker::instance->ShowStaticAds();
  s.world.run_frames(1);
  ASSERT_NE(banner(), nullptr) << "the copy is made";
  EXPECT_FALSE(banner()->active_self()) << "but neither filled nor shown";
  EXPECT_TRUE(
      banner()->find_descendant("BannerAds_Img")->get_component<engine::Image>()->sprite.empty());
}

TEST(CrossPromotion, BeforeThreePicturesTheBannerIsNotShown) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoList, "slow");
  s.load_cross_promotion();
  s.world.run_frames(1);
  engine::LogCapture log;
  AppInstallationChecker::instance->ShowStaticAds();
  // This is the only line: without the loaded flag the call ends before it asks about an installed
  // game.
  EXPECT_EQ(vorne_lines(log), std::vector<std::string>{"VORNE ...bnr Not Show"});
  EXPECT_EQ(banner(), nullptr);
}

TEST(CrossPromotion, ListRepliesThatAreNotUsableStartNoDownloadsAndKeepTheBundles) {
  for (const std::string mode :
       {"notfound", "status0", "notjson", "missing", "wrongkinds", "deep", "oversized"}) {
    SCOPED_TRACE(mode);
    ServicesWorld s;
    s.server.set_mode(Endpoint::PromoList, mode);
    // A marker value: any write of a bundle from a refused list would replace it.
    s.world.prefs().set_string("bundle_1", "kept");
    s.load_cross_promotion();
    // One request made and none running means that the reply has been dealt with; the short run
    // after it gives a mistaken follow-up download time to show.
    ASSERT_TRUE(s.run_until(
        [&] { return s.server.requests(Endpoint::PromoList) == 1 && s.http.running() == 0; }));
    s.run_for(0.05);
    EXPECT_EQ(s.server.requests(Endpoint::PromoDetail), 0);
    EXPECT_EQ(s.world.prefs().get_string("bundle_1"), "kept");
    EXPECT_FALSE(PromoRetriveData::isLoadData);
  }
}

TEST(CrossPromotion, HostileBannerRepliesKeepNothingAndSayWhyInTheLog) {
  for (const std::string mode : {"badbase64", "notimage", "hugeimage", "notjson", "deep",
                                 "oversized", "missing", "wrongkinds", "status0"}) {
    SCOPED_TRACE(mode);
    ServicesWorld s;
    s.server.set_mode(Endpoint::PromoDetail, mode);
    engine::LogCapture log;
    s.load_cross_promotion();
    ASSERT_TRUE(s.run_until(
        [&] { return s.server.requests(Endpoint::PromoDetail) == 3 && s.http.running() == 0; }));
    // Pictures are decoded in the background: their verdict is waited for, not guessed at.
    if (mode != "status0") {
      EXPECT_TRUE(s.run_until([&] { return log.contains("VORNE banner"); }))
          << "a log line says why";
    }
    s.run_for(0.05);
    EXPECT_TRUE(PromoRetriveData::Banner_Img.empty());
    EXPECT_FALSE(PromoRetriveData::isLoadData);
    // Nothing may stay registered with the engine either, even if a picture was refused only after
    // its download had succeeded.
    EXPECT_TRUE(s.world.pictures().all().empty());
  }
}

TEST(CrossPromotion, ASlowServerNeverHoldsUpAFrame) {
  ServicesWorld s;
  s.server.set_mode(Endpoint::PromoList, "trickle");
  s.load_cross_promotion();
  int frames = 0;
  // The condition counts its calls and is false each time, so the loop runs for the full 1.5
  // seconds and leaves the number of frames behind.
  s.run_until([&] { return ++frames < 0; }, 1.5);
  // A frame that waited for the byte-a-second reply would allow two or three frames here.
  EXPECT_GT(frames, 100);
  // The transfer is still running, which shows that the frames were counted while the reply was
  // pending.
  EXPECT_EQ(s.http.running(), 1u);
}

}  // namespace
