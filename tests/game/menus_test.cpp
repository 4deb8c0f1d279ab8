/*
 * Exercises the game's menus without a display: buttons are clicked by node name, or handlers are
 * called directly, and the visible panels, stored preferences, button pictures, source volumes and
 * log lines are checked. Most tests share the Menus fixture, whose load() builds the level scene
 * into its world and runs one frame; others build worlds of their own. What a scene should find in
 * the preference store has to be written before it is built. A log capture is created just before
 * the action it observes, so that exact checks on its lines see nothing from earlier steps.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "platform/headless/headless_device.h"
#include "support/level_scene.h"

namespace {

using game::PPS;
using level_scene::kVibrationOff;
using level_scene::kVibrationOn;

// Clicks the button named name among the direct children of parent; false when it did nothing.
bool click(engine::Node& parent, const std::string& name) {
  // ADD_FAILURE is not fatal and the function goes on, so the return below tests node again before
  // using it. A button that is not interactable also gives false, which the info page test relies
  // on at both ends of the pages.
  engine::Node* node = parent.find_child(name);
  if (!node) ADD_FAILURE() << "no button " << name;
  return node && node->get_component<engine::Button>()->click();
}

// Panels are listed in the fixed order of the array, by their own active flag. Comparing with a
// one-element vector therefore proves both that the named panel is shown and that the other four
// are hidden.
std::vector<std::string> shown_panels(const level_scene::LevelScene& s) {
  std::vector<std::string> out;
  for (engine::Node* panel :
       {s.start_screen, s.game_screen, s.gameover_screen, s.skin_screen, s.info_screen})
    if (panel->active_self()) out.push_back(panel->name());
  return out;
}

// Reads the Image on the button's own node. The result is a reference into that component, so it
// must not outlive the scene.
const engine::Sprite& picture(const engine::Ref<engine::Button>& button) {
  return button->node().get_component<engine::Image>()->sprite;
}

class Menus : public ::testing::Test {
 protected:
  engine::World world;
  // Initialized from world, so it has to stay declared after it: members are constructed in
  // declaration order.
  engine::PrefStore& prefs = world.prefs();
  level_scene::LevelScene s;

  // The single frame lets first-frame work finish, so the tests look at a settled start screen.
  void load(const level_scene::Options& options = {}) {
    s = level_scene::build_level_scene(world, options);
    world.run_frames(1);
  }
};

TEST_F(Menus, TheStartTapShowsTheMosquitoAndThePlayScreenAndStartsTheFollowingCamera) {
  // Level 1 keeps the flight gate shut, and the mosquito would then not move in the ten frames at
  // the end.
  prefs.set_int(PPS::LevelNumber, 2);
  load();
  EXPECT_FALSE(s.player->active_self());
  EXPECT_FALSE(s.follower->enabled());

  ASSERT_TRUE(click(*s.start_screen, "btnTap"));
  EXPECT_TRUE(s.player->active_in_hierarchy());
  EXPECT_EQ(shown_panels(s), std::vector<std::string>{"CanvGame"});
  EXPECT_TRUE(s.follower->enabled());
  // The mosquito's bite logic became active with it and took this level's capacity.
  EXPECT_EQ(s.hub->BloodBar->max, 8.0f);

  // Sampled after the tap, so the distance measures flight alone and not the placement at the
  // start point.
  const engine::Vec3 before = s.player->position();
  world.run_frames(10);
  EXPECT_GT(glm::distance(s.player->position(), before), 0.1f);
}

TEST_F(Menus, TheSpeedUpButtonBuysASpeedLevel) {
  load();
  engine::LogCapture log;
  ASSERT_TRUE(click(*s.start_screen, "btnSpeedUp"));
  EXPECT_TRUE(log.contains(": up :::   20"));
  // A fresh install has 500 coins, a price of 20 and speed level 1, so one purchase leaves 500 -
  // 20 = 480 coins and level 2.
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), 480);
  EXPECT_EQ(prefs.get_int(PPS::SpeedUpLevel), 2);
}

TEST_F(Menus, TheSkinAndInfoButtonsShowTheirPanelsAlone) {
  load();
  ASSERT_TRUE(click(*s.start_screen, "btnSkin"));
  EXPECT_EQ(shown_panels(s), std::vector<std::string>{"CanvSkin"});
  // The skin panel has replaced the start screen, so that is brought back first and the second
  // click begins from the same state as the first.
  s.hub->ActivatePanel("CanvStart");
  ASSERT_TRUE(click(*s.start_screen, "btnInfo"));
  EXPECT_EQ(shown_panels(s), std::vector<std::string>{"CanvInfo"});
}

TEST_F(Menus, RestartReloadsTheGameSceneAtNormalSpeedWithNoKeyChanged) {
  // Assigning s on every load keeps its pointers on the current scene. After the restart, the
  // checks must read the newly built nodes and not those of the scene it replaced.
  world.register_scene("GameScene",
                       [this](engine::World& w) { s = level_scene::build_level_scene(w); });
  prefs.set_int(PPS::LevelNumber, 4);
  world.load_scene_now("GameScene");
  world.run_frames(2);
  // The snapshot is taken after the first load, so the first-run writes are already in it and any
  // difference later comes from the restart. The volume is kept apart because it is a float.
  const std::vector<std::string> int_keys{
      "start",           PPS::TotalRewardCoin,  PPS::LevelNumber,       PPS::LevelCounter,
      PPS::BloodBarX,    PPS::BloodBarCapecity, PPS::EnvironmentNumber, PPS::SpeedUpCoin,
      PPS::SpeedUpLevel, PPS::VibrationSetting};
  std::vector<int> before;
  for (const auto& key : int_keys) before.push_back(prefs.get_int(key));
  const float volume = prefs.get_float(PPS::SoundHandleVal);
  const int loads = world.scene_loads();

  // A scale other than 1 is needed here, or the later check for 1 would pass even if the restart
  // left time alone.
  world.time().set_time_scale(0.25f);
  s.hub->ActivatePanel("CanvGameover");
  ASSERT_TRUE(click(*s.gameover_screen, "btnRestart"));
  world.run_frames(2);

  EXPECT_EQ(world.scene_loads(), loads + 1);
  EXPECT_EQ(world.time().time_scale(), 1.0f);
  EXPECT_EQ(shown_panels(s), std::vector<std::string>{"CanvStart"});
  std::vector<int> after;
  for (const auto& key : int_keys) after.push_back(prefs.get_int(key));
  EXPECT_EQ(after, before);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), volume);
}

TEST_F(Menus, ClosingTheTargetInstructionEnablesSteeringAndOpensTheFlightGate) {
  load();  // level 1: the gate is shut
  ASSERT_TRUE(click(*s.start_screen, "btnTap"));
  world.run_frames(1);
  // Where the level-1 instruction leaves things: steering off, the instruction shown.
  s.drag_area->set_enabled(false);
  s.target_instruction->set_active(true);
  const engine::Vec3 held = s.player->position();
  world.run_frames(10);
  // Fatal on purpose: unless the mosquito is known to stand still with the instruction open, its
  // movement after closing would prove nothing about the gate.
  ASSERT_EQ(s.player->position(), held);

  ASSERT_TRUE(click(*s.target_instruction, "btnCloseInstruction"));
  EXPECT_TRUE(s.drag_area->enabled());
  EXPECT_FALSE(s.target_instruction->active_self());
  EXPECT_EQ(s.movement->instructionSpeeed, 1);
  world.run_frames(10);
  EXPECT_GT(glm::distance(s.player->position(), held), 0.1f);
}

TEST_F(Menus, ClickTestWithoutAnInstallationCheckerDoesNothing) {
  load();
  engine::LogCapture log;
  const auto panels = shown_panels(s);
  s.input->ClickTest();
  world.run_frames(1);
  // The capture began after load(), so even one line logged by ClickTest or the following frame
  // fails this.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(shown_panels(s), panels);
}

// The two vibration buttons behave alike: the menu's (shown with the start screen) and the
// settings panel's (shown when the panel opens).
struct VibrationCase {
  // Values other than 0 and 1 are covered too: they show an empty sprite, and a tap leaves them as
  // they are.
  int stored;
  engine::Sprite shown;      // after activation
  int after_tap;             // stored after one tap
  engine::Sprite after_pic;  // picture after one tap
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VibrationCase. It names the case in failure messages.
void PrintTo(const VibrationCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class VibrationToggle : public ::testing::TestWithParam<VibrationCase> {};

TEST_P(VibrationToggle, ShowsAndTogglesTheStoredSettingOnBothButtons) {
  const VibrationCase c = GetParam();
  for (bool settings_panel : {false, true}) {
    SCOPED_TRACE(settings_panel ? "settings panel" : "menu");
    // A new world for each button keeps the taps of the first pass out of the second.
    engine::World world;
    world.prefs().set_int(PPS::VibrationSetting, c.stored);
    level_scene::LevelScene s = level_scene::build_level_scene(world);
    world.run_frames(1);
    engine::Node* panel = s.start_screen;
    engine::Ref<engine::Button> button = s.input->btnVibret;
    if (settings_panel) {
      // The panel has to be opened before its picture is read, since it takes the stored setting
      // when it is shown.
      s.settings->set_active(true);
      panel = s.settings;
      button = s.settling->btnVibret;
    }
    EXPECT_EQ(picture(button), c.shown);

    ASSERT_TRUE(click(*panel, "btnVibret"));
    EXPECT_EQ(world.prefs().get_int(PPS::VibrationSetting), c.after_tap);
    EXPECT_EQ(picture(button), c.after_pic);
    // The toggle saves at once, with no further frame or closing of the panel.
    EXPECT_FALSE(world.prefs().has_unsaved_changes());

    ASSERT_TRUE(click(*panel, "btnVibret"));
    // Two taps come back to the start: 0 goes to 1 and then 0, 1 goes to 0 and then 1, while 7
    // stays 7 throughout with no picture.
    EXPECT_EQ(world.prefs().get_int(PPS::VibrationSetting), c.stored);
    EXPECT_EQ(picture(button), c.stored == 0 || c.stored == 1 ? c.shown : engine::Sprite{});
  }
}

TEST(VibrationPictures, AToggleInEitherPlaceShowsOnBothButtonsAtOnce) {
  engine::World world;
  level_scene::LevelScene s = level_scene::build_level_scene(world);
  world.run_frames(1);
  // The start screen stays active beneath the settings panel, so both buttons are live and each
  // can be seen following the other.
  s.settings->set_active(true);
  ASSERT_EQ(picture(s.input->btnVibret), kVibrationOff);
  ASSERT_TRUE(click(*s.settings, "btnVibret"));
  EXPECT_EQ(picture(s.settling->btnVibret), kVibrationOn);
  EXPECT_EQ(picture(s.input->btnVibret), kVibrationOn)
      << "the start screen's icon follows the settings panel";
  ASSERT_TRUE(click(*s.start_screen, "btnVibret"));
  EXPECT_EQ(picture(s.input->btnVibret), kVibrationOff);
  EXPECT_EQ(picture(s.settling->btnVibret), kVibrationOff)
      << "and the panel follows the start screen";
}

INSTANTIATE_TEST_SUITE_P(Settings, VibrationToggle,
                         ::testing::Values(VibrationCase{0, kVibrationOff, 1, kVibrationOn},
                                           VibrationCase{1, kVibrationOn, 0, kVibrationOff},
                                           VibrationCase{7, engine::Sprite{}, 7, engine::Sprite{}},
                                           VibrationCase{-1, engine::Sprite{}, -1,
                                                         engine::Sprite{}}));

// Volume.

float volume_of(const level_scene::LevelScene& s) {
  // The first source's volume stands for all of them. A source that differs is reported without
  // ending the test, and the list must not be empty.
  float v = s.sounds.front()->volume();
  for (auto* source : s.sounds) EXPECT_EQ(source->volume(), v);
  return v;
}

TEST_F(Menus, AFreshInstallPlaysAtFullVolume) {
  engine::LogCapture log;
  load();
  // The line logged while loading shows 0, yet 1 is what ends up stored and applied. The capture
  // therefore has to exist before load().
  EXPECT_TRUE(log.contains(":::::::::::::: volume :::::: 0"));
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 1.0f);
  EXPECT_EQ(volume_of(s), 1.0f);
  EXPECT_EQ(game::SoundManagerScript::instance.get(), s.sound);
}

TEST_F(Menus, TheSliderSetsEveryListedSourceAndAVolumeOfZeroStaysMuteAtTheNextStart) {
  load();
  s.settings->set_active(true);
  engine::LogCapture log;
  s.settling->slider_vol->set_value(0.5f);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 0.5f);
  EXPECT_EQ(volume_of(s), 0.5f);
  EXPECT_TRUE(log.contains("slider value  :   0.5"));

  s.settling->slider_vol->set_value(0.0f);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 0.0f);
  EXPECT_EQ(volume_of(s), 0.0f);
  EXPECT_FALSE(prefs.has_unsaved_changes());

  // Switching the manager off and on makes it take up the stored volume again, which is where a 0
  // could be mistaken for a missing key and replaced by 1.
  s.sound->node().set_active(false);
  s.sound->node().set_active(true);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 0.0f) << "a player's 0 is not an unset key";
  EXPECT_EQ(volume_of(s), 0.0f);

  // The next level's scene, and a restart with the store read back, keep it.
  engine::World next;
  // Only the volume is carried over, so this world is otherwise a fresh install. Without the key
  // it would start at 1, as the fresh install test shows.
  next.prefs().set_float(PPS::SoundHandleVal, prefs.get_float(PPS::SoundHandleVal));
  level_scene::LevelScene again = level_scene::build_level_scene(next);
  next.run_frames(1);
  EXPECT_EQ(next.prefs().get_float(PPS::SoundHandleVal), 0.0f);
  EXPECT_EQ(volume_of(again), 0.0f);
}

TEST_F(Menus, WithoutASoundManagerTheSliderOnlyStoresAndTheManagerAppliesItWhenItStarts) {
  world.build([&](engine::World&) {
    s = level_scene::build_level_scene(world);
    // Done inside the build callback, so the manager never becomes active and no instance is
    // registered, as the assertion below confirms.
    s.sound->node().set_active(false);
  });
  world.run_frames(1);
  ASSERT_FALSE(game::SoundManagerScript::instance);
  s.settings->set_active(true);
  s.settling->slider_vol->set_value(0.3f);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 0.3f);
  // The sources keep the volume they were built with, because only the manager passes the stored
  // value on to them.
  EXPECT_EQ(volume_of(s), 1.0f);

  // Activation alone applies the stored 0.3; no frame is run before the checks.
  s.sound->node().set_active(true);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 0.3f);
  EXPECT_EQ(volume_of(s), 0.3f);
}

TEST_F(Menus, OpeningTheSettingsShowsTheStoredVolumeOnTheSlider) {
  prefs.set_float(PPS::SoundHandleVal, 0.25f);
  load();
  engine::LogCapture log;
  s.settings->set_active(true);
  // The capture started after load(), so this line comes from opening the panel and not from the
  // manager's own start.
  EXPECT_TRUE(log.contains(":::::::::::::: volume :::::: 0.25"));
  EXPECT_EQ(s.settling->slider_vol->value(), 0.25f);
  EXPECT_EQ(volume_of(s), 0.25f);
}

TEST_F(Menus, ThePrivacyPolicyOpensTheHubsAddressOnTheDevice) {
  platform::HeadlessDevice device;
  // Registered under the interface type, not as HeadlessDevice. The headless device records the
  // addresses it is asked to open, and the vector comparison below also proves there was exactly
  // one.
  world.provide<platform::Device>(&device);
  load();
  s.settings->set_active(true);
  ASSERT_TRUE(click(*s.settings, "btnPrivacy"));
  EXPECT_EQ(device.opened_urls, std::vector<std::string>{"https://example.com/privacy"});
}

TEST_F(Menus, ThePrivacyPolicyWithoutADeviceIsLoggedAndNothingElseHappens) {
  load();
  s.settings->set_active(true);
  engine::LogCapture log;
  // The click still counts as handled: a missing device shows up only in the log.
  ASSERT_TRUE(click(*s.settings, "btnPrivacy"));
  EXPECT_TRUE(log.contains("no device"));
}

// Info pages.

std::vector<std::string> shown_pages(const level_scene::LevelScene& s) {
  std::vector<std::string> out;
  for (engine::Node* page : s.info_pages)
    if (page->active_self()) out.push_back(page->name());
  return out;
}

TEST_F(Menus, TheInfoPagesPageWithinTheirBoundsAndEveryOpeningStartsAtPageZero) {
  load();
  ASSERT_TRUE(click(*s.start_screen, "btnInfo"));
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page0"});
  EXPECT_FALSE(s.info->btn_previous->interactable);
  EXPECT_TRUE(s.info->btn_next->interactable);
  // At page 0 the button is not interactable, so the click is refused and its handler does not
  // run.
  EXPECT_FALSE(click(*s.info_screen, "btnPrevious"));

  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click(*s.info_screen, "btnNext"));
  // Comparing the whole log shows that each click moved exactly one page, from 0 through 1 and 2
  // to 3, the last one.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Index is :   1", "Index is :   2", "Index is :   3"}));
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page3"});
  EXPECT_FALSE(s.info->btn_next->interactable);
  EXPECT_TRUE(s.info->btn_previous->interactable);
  EXPECT_FALSE(click(*s.info_screen, "btnNext"));
  // A handler reached some other way stops at the last page too.
  s.info->NextPage();
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page3"});

  ASSERT_TRUE(click(*s.info_screen, "btnPrevious"));
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page2"});
  EXPECT_TRUE(s.info->btn_next->interactable);
  ASSERT_TRUE(click(*s.info_screen, "btnPrevious"));
  ASSERT_TRUE(click(*s.info_screen, "btnPrevious"));
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page0"});
  EXPECT_FALSE(s.info->btn_previous->interactable);
  // Calls the handler directly, past the disabled button, to show that the lower bound is held by
  // the handler as well.
  s.info->PreviousPage();
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page0"});

  // Page on, close, open again.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(click(*s.info_screen, "btnNext"));
  ASSERT_TRUE(click(*s.info_screen, "btnClose"));
  EXPECT_EQ(shown_panels(s), std::vector<std::string>{"CanvStart"});
  // The pages were left at Page3 with the next button disabled, so both the page and the two
  // button states have to be reset by this opening.
  ASSERT_TRUE(click(*s.start_screen, "btnInfo"));
  EXPECT_EQ(shown_pages(s), std::vector<std::string>{"Page0"});
  EXPECT_FALSE(s.info->btn_previous->interactable);
  EXPECT_TRUE(s.info->btn_next->interactable);
}

}  // namespace
