// The real scenes: the services' nodes come with the first scene and outlive it, and the menu's
// promotion button reaches the cross-promotion banner.

#include <gtest/gtest.h>

#include "content/scenes/scenes.h"
#include "engine/ui/button.h"
#include "game/services/AppInstallationChecker.h"
#include "game/services/PromoRetriveData.h"
#include "game/services/RemoteConfigLink.h"
#include "services_world.h"
#include "support/ui_pointer.h"

namespace {

using game::AppInstallationChecker;
using services_test::ServicesWorld;

TEST(MenuBanner, ThePromotionButtonOfTheStartScreenShowsTheBannerAfterTheFirstSceneLoadedTheGame) {
  ServicesWorld s;
  s.connect_remote_config();
  content::register_scenes(s.world);
  s.world.load_scene_now(content::first_scene());
  ASSERT_TRUE(s.run_until(
      [&] { return s.world.scene_name() == "GameScene" && game::PromoRetriveData::isLoadData; }));
  s.world.run_frames(2);
  ASSERT_NE(s.world.find_active("CrossPromotion"), nullptr) << "the node outlives the first scene";
  ASSERT_NE(s.world.find_active("AdSettings"), nullptr);
  ASSERT_TRUE(ui_pointer::click_node(s.world, "btnMoreGames"));
  s.world.run_frames(1);
  ASSERT_NE(AppInstallationChecker::UIbnr.get(), nullptr);
  EXPECT_TRUE(AppInstallationChecker::UIbnr->active_in_hierarchy());
  // The banner covers the menu: a tap on the promotion button under it reaches neither that
  // button nor the tap that starts the level.
  engine::Node* shown = AppInstallationChecker::UIbnr.get();
  ui_pointer::tap(s.world, {70.0f, 70.0f});
  EXPECT_EQ(AppInstallationChecker::UIbnr.get(), shown);
  EXPECT_NE(s.world.find_active("btnMoreGames"), nullptr) << "the start screen is still up";
  ASSERT_TRUE(ui_pointer::click_node(s.world, "btnClose"));
  EXPECT_EQ(AppInstallationChecker::UIbnr.get(), nullptr);
}

}  // namespace

#include <sstream>

#include "pilot/pilot.h"

namespace {

TEST(MenuBanner, ThePilotClosesTheBannerAsAPersonWouldAndPlaysOn) {
  ServicesWorld s;
  s.connect_remote_config();
  content::register_scenes(s.world);
  s.world.load_scene_now(content::first_scene());
  ASSERT_TRUE(s.run_until(
      [&] { return s.world.scene_name() == "GameScene" && game::PromoRetriveData::isLoadData; }));
  AppInstallationChecker::instance->ShowStaticAds();
  ASSERT_NE(AppInstallationChecker::UIbnr.get(), nullptr);
  std::ostringstream lines;
  pilot::Pilot player(s.world, 1, lines);
  for (int frame = 0; frame < 20000 && !player.finished(); ++frame)
    s.world.frame(engine::World::kHeadlessFrame);
  EXPECT_EQ(AppInstallationChecker::UIbnr.get(), nullptr);
  EXPECT_TRUE(player.finished());
  EXPECT_EQ(player.reports().size(), 1u);
}

}  // namespace
