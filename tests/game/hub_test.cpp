/*
 * Checks the hub and the screen parts around it: progress texts, speed-up purchases, panels,
 * target icons, the camera shake, the ad banner request and the effect sounds. The preferences are
 * the shared state: the hub reads price, speed level and balance from them at its first frame and
 * fills in a missing price or level, and SpeedUp then changes them. A test that needs other
 * starting values therefore sets them before Build and runs a frame before it looks. Purchases
 * call SpeedUp directly instead of pressing the button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::BiteSceneTest;
using game::PPS;

class Hub : public BiteSceneTest {};

TEST_F(Hub, AFreshInstallShowsTheStartScreenWithPriceTwentyAtSpeedLevelOne) {
  // Keeps the scene from writing its own progress, so the two keys set below are the starting
  // point and the price and speed level are left for the hub to fill in.
  scene->setup.write_progress = false;
  auto& prefs = scene->world.prefs();
  // What the level environment writes on a fresh install before the hub's first frame.
  prefs.set_int(PPS::LevelNumber, 1);
  prefs.set_int(PPS::TotalRewardCoin, 500);
  scene->Build();
  scene->Frames(1);

  EXPECT_EQ(prefs.get_int(PPS::SpeedUpCoin), 20);
  EXPECT_EQ(prefs.get_int(PPS::SpeedUpLevel), 1);
  // The defaults must already be saved, not just held in memory.
  EXPECT_FALSE(prefs.has_unsaved_changes());
  EXPECT_EQ(scene->speed_coin_text->text, "$20");
  EXPECT_EQ(scene->speed_level_text->text, "SPEED\nLEVEL X1");
  EXPECT_EQ(scene->level_text->text, "Level : 1");
  EXPECT_TRUE(scene->speed_button->interactable);
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
  EXPECT_EQ(prefs.get_int(PPS::VibrationSetting), 0) << "vibration on";
  EXPECT_EQ(prefs.get_int(PPS::MosquitoID), 0) << "first model";

  EXPECT_TRUE(scene->start_screen->active_self());
  for (engine::Node* panel :
       {scene->game_screen, scene->gameover_screen, scene->skin_screen, scene->info_screen})
    EXPECT_FALSE(panel->active_self()) << panel->name();
  EXPECT_FALSE(scene->mosquito->active_self());
  EXPECT_FALSE(scene->follower->enabled());
  EXPECT_FALSE(scene->target_instruction->active_self());
  EXPECT_FALSE(scene->human_bar_holder->active_self());
  EXPECT_FALSE(scene->mos_blood->active_self());
  EXPECT_FALSE(scene->over_cam->active_self());
  EXPECT_FLOAT_EQ(scene->blood_cross->fill_amount, 0.0f);
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), 0.0f);
  for (engine::Node* icon : scene->target_grid->children()) EXPECT_FALSE(icon->active_self());

  // The mosquito is inactive until this tap, so its sensitivity, model and strength are checked
  // only from here on.
  scene->Tap();
  EXPECT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 10.0f)
      << "the mosquito's first activation";
  EXPECT_FALSE(scene->models.empty());
  EXPECT_TRUE(scene->models[0]->active_self());
  EXPECT_FLOAT_EQ(scene->property->fly_stongness, 1.0f);
}

// The defaults 20 and 1 are for missing keys; values already stored must survive the hub's first
// frame.
TEST_F(Hub, StoredPriceAndLevelAreKeptAndShown) {
  auto& prefs = scene->world.prefs();
  prefs.set_int(PPS::SpeedUpCoin, 55);
  prefs.set_int(PPS::SpeedUpLevel, 3);
  scene->setup.level = 7;
  scene->Build();
  scene->Frames(1);
  EXPECT_EQ(scene->speed_coin_text->text, "$55");
  EXPECT_EQ(scene->speed_level_text->text, "SPEED\nLEVEL X3");
  EXPECT_EQ(scene->level_text->text, "Level : 7");
}

struct ButtonCase {
  int price;
  int coins;
  bool interactable;
};

class SpeedUpButton : public BiteSceneTest, public ::testing::WithParamInterface<ButtonCase> {};

// The comparison is strict: at price 20 a balance of 21 enables the button, while a balance of
// exactly 20 does not.
TEST_P(SpeedUpButton, IsInteractableExactlyWhenThePriceIsBelowTheBalance) {
  scene->world.prefs().set_int(PPS::SpeedUpCoin, GetParam().price);
  scene->setup.coins = GetParam().coins;
  scene->Build();
  scene->Frames(1);
  EXPECT_EQ(scene->speed_button->interactable, GetParam().interactable);
}

INSTANTIATE_TEST_SUITE_P(
    Balances, SpeedUpButton,
    ::testing::ValuesIn(std::vector<ButtonCase>{
        {20, 500, true}, {20, 21, true}, {20, 20, false}, {20, 19, false}, {20, 0, false}}));

TEST_F(Hub, APurchaseBeforeTheFirstFlightRaisesTheFirstRunSteering) {
  scene->Build();
  scene->Frames(1);
  auto& prefs = scene->world.prefs();
  ASSERT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 0.0f)
      << "unset until the mosquito first flies";
  // The key still reads 0, yet the purchase must count from the first-run value of 10 and reach
  // the same 15 as a purchase made after the first flight.
  scene->hub->SpeedUp();
  EXPECT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 15.0f);
  scene->Tap();
  scene->Frames(1);
  EXPECT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 15.0f)
      << "the mosquito keeps what was bought";
}

TEST_F(Hub, OnePurchaseAtTwentyCostsTwentyAndRaisesSensitivityLevelAndPrice) {
  // A list with a single entry makes the price step certain: 20 + 7 = 27.
  scene->setup.speed_steps = {7};
  scene->Build();
  scene->Tap();
  scene->Frames(1);
  auto& prefs = scene->world.prefs();
  ASSERT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 10.0f);
  engine::LogCapture log;
  scene->hub->SpeedUp();
  // The log shows the price that was paid, not the raised one.
  EXPECT_EQ(log.count(": up :::   20"), 1u);
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), 480);
  EXPECT_FLOAT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), 15.0f);
  EXPECT_EQ(prefs.get_int(PPS::SpeedUpLevel), 2);
  EXPECT_EQ(prefs.get_int(PPS::SpeedUpCoin), 27);
  EXPECT_EQ(scene->speed_coin_text->text, "$27");
  EXPECT_EQ(scene->speed_level_text->text, "SPEED\nLEVEL X2");
  // The new price of 27 is still below the 480 coins left.
  EXPECT_TRUE(scene->speed_button->interactable);
  EXPECT_FALSE(prefs.has_unsaved_changes());
}

TEST_F(Hub, APurchaseAddsOneOfThePriceSteps) {
  scene->setup.speed_steps = {10, 20, 30};
  scene->Build();
  scene->Frames(1);
  // The list begins with the starting price, so the difference between two neighbours is the step
  // that one purchase added.
  std::vector<int> prices{scene->world.prefs().get_int(PPS::SpeedUpCoin)};
  for (int i = 0; i < 6; ++i) {
    scene->hub->SpeedUp();
    prices.push_back(scene->world.prefs().get_int(PPS::SpeedUpCoin));
  }
  for (std::size_t i = 1; i < prices.size(); ++i) {
    const int step = prices[i] - prices[i - 1];
    EXPECT_TRUE(step == 10 || step == 20 || step == 30) << step;
  }
}

TEST_F(Hub, APurchaseThatLeavesThePriceAtTheBalanceMakesTheButtonNotInteractable) {
  scene->setup.coins = 50;
  scene->setup.speed_steps = {10};
  scene->Build();
  scene->Frames(1);
  ASSERT_TRUE(scene->speed_button->interactable);
  scene->hub->SpeedUp();  // 30 coins left, price 30
  EXPECT_EQ(scene->world.prefs().get_int(PPS::TotalRewardCoin), 30);
  // No frame runs between the purchase and this check, so SpeedUp itself has to refresh the
  // button.
  EXPECT_FALSE(scene->speed_button->interactable);
}

TEST_F(Hub, AnEmptyPriceStepListLeavesThePriceAndSaysSo) {
  scene->setup.speed_steps = {};
  scene->Build();
  scene->Frames(1);
  engine::LogCapture log;
  // The rest of the purchase still goes through: the speed level rises to 2 while the price stays
  // at 20.
  scene->hub->SpeedUp();
  EXPECT_EQ(scene->world.prefs().get_int(PPS::SpeedUpCoin), 20);
  EXPECT_EQ(scene->world.prefs().get_int(PPS::SpeedUpLevel), 2);
  EXPECT_TRUE(log.contains("SpeedCoinArray is empty"));
}

TEST_F(Hub, ActivatePanelShowsOnlyThePanelOfThatName) {
  scene->Build();
  scene->Frames(1);
  const std::vector<engine::Node*> panels{scene->start_screen, scene->game_screen,
                                          scene->gameover_screen, scene->skin_screen,
                                          scene->info_screen};
  // The panels are shown one after another, so each round also checks that the panel of the round
  // before is hidden.
  for (engine::Node* shown : panels) {
    scene->hub->ActivatePanel(shown->name());
    for (engine::Node* panel : panels)
      EXPECT_EQ(panel->active_self(), panel == shown) << shown->name() << " / " << panel->name();
  }
  // A name that matches no panel hides all five; none stays on as a fallback.
  scene->hub->ActivatePanel("canvstart");
  for (engine::Node* panel : panels)
    EXPECT_FALSE(panel->active_self()) << "names compare case-sensitively";
}

TEST_F(Hub, TargetIconsAreShownPerHumanAndRemovedLastFirst) {
  scene->Build();
  scene->Frames(1);
  scene->hub->ShowTargetFromUI(3);
  const auto icons = scene->target_grid->children();
  for (std::size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->active_self(), i < 3) << i;

  scene->hub->DeleteTargetFromUI();
  EXPECT_TRUE(icons[1]->active_self());
  EXPECT_FALSE(icons[2]->active_self());
  // Two icons are left and four removals follow. The extra two must do nothing, and the unsigned
  // count must stop at 0 instead of wrapping round.
  for (int i = 0; i < 4; ++i) scene->hub->DeleteTargetFromUI();
  for (engine::Node* icon : icons) EXPECT_FALSE(icon->active_self());
  EXPECT_EQ(scene->hub->shown_targets(), 0u);
}

TEST_F(Hub, MoreHumansThanIconsShowsEveryIconAndSaysSo) {
  scene->Build();
  scene->Frames(1);
  engine::LogCapture log;
  scene->hub->ShowTargetFromUI(12);
  // The count is capped at the number of icons, so later removals start from an icon that exists.
  EXPECT_EQ(scene->hub->shown_targets(), scene->target_grid->child_count());
  EXPECT_TRUE(log.contains("fewer than the 12 humans"));
}

// The holder switches within the call itself; no frame is needed before the check.
TEST_F(Hub, ShowHumanBloodBarShowsAndHidesItsHolder) {
  scene->Build();
  scene->hub->showHumanBloodBar(true);
  EXPECT_TRUE(scene->human_bar_holder->active_self());
  scene->hub->showHumanBloodBar(false);
  EXPECT_FALSE(scene->human_bar_holder->active_self());
}

TEST_F(Hub, ASecondHitDuringAShakeRestartsItAndTheCameraReturnsExactlyToRest) {
  scene->Build();
  scene->Frames(1);
  const engine::Vec3 rest = scene->camera_node->local_position();
  scene->shake->shakeDuration = 0.5f;
  // 15 frames use up half of the 0.5 s and leave the camera displaced. The restart must not take
  // that displaced position as the new rest, or the camera would end up off its place.
  scene->Frames(15);
  EXPECT_NE(scene->camera_node->local_position(), rest);
  scene->shake->shakeDuration = 0.5f;  // what an obstacle hit writes
  // 29 frames are just short of the restarted 0.5 s, so the shake still runs; without the restart
  // it would have ended 14 frames earlier. Two more frames pass its end.
  scene->Frames(29);
  EXPECT_GT(scene->shake->shakeDuration, 0.0f);
  EXPECT_LT(glm::length(scene->camera_node->local_position() - rest), 0.7f + 1e-4f);
  scene->Frames(2);
  EXPECT_FLOAT_EQ(scene->shake->shakeDuration, 0.0f);
  EXPECT_EQ(scene->camera_node->local_position(), rest);
}

TEST_F(Hub, TheHubAsksTheAdManagerForABannerWhenOneExists) {
  engine::LogCapture log;
  // The ad manager is built before the scene, so that Instance is already set when the hub starts
  // and asks for a banner.
  scene->world.build(
      [](engine::World& w) { w.create_node("Ads").add_component<game::AdsManagerScript>(); });
  ASSERT_TRUE(game::AdsManagerScript::Instance);
  scene->Build();
  EXPECT_EQ(log.count("AdsManagerScript: RequestBanner: the main ad network is not available"), 1u);
  EXPECT_EQ(game::AllObjectInstance::instance.get(), scene->hub);
}

TEST_F(Hub, WithoutAnAdManagerTheHubStartsQuietly) {
  engine::LogCapture log;
  scene->Build();
  EXPECT_FALSE(log.contains("RequestBanner"));
  EXPECT_EQ(game::AllObjectInstance::instance.get(), scene->hub);
}

TEST_F(Hub, TheEffectSoundsPlayTheirSources) {
  scene->Build();
  scene->hub->WhackSoundPlay();
  scene->hub->FailSoundPlay();
  scene->hub->WinSoundPlay();
  // A count of exactly 1 also shows that building the scene started none of these sources and that
  // no call played a sound twice.
  EXPECT_EQ(scene->whack_sound->play_count(), 1);
  EXPECT_EQ(scene->hub->FailSound->play_count(), 1);
  EXPECT_EQ(scene->hub->WinSound->play_count(), 1);
}

}  // namespace
