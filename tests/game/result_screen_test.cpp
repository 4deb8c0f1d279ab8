/*
 * Drives the result screen through wins, losses and the controls that leave it, and checks what it
 * shows and what it stores. The fixture sets the outcome flags and headline, activates the panel
 * and so makes the screen fill itself in. Leaving it reloads GameScene, whose registered builder
 * replaces the hub and panel pointers, while the prefs live on in the same world. Progress
 * therefore adds up from one reload to the next, and a test that needs a certain state writes it
 * to the prefs before showing the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/screens/UIGameover.h"
#include "game/services/AdsManagerScript.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"
#include "support/scene_fixture.h"

namespace {

using game::PPS;
using game::UIGameover;

// Game time that passes in one headless frame; used below as the tolerance for animated values.
constexpr float kFrame = engine::World::kHeadlessFrame;

// The result panel with every field bound, its controls wired as the scene wires them.
struct ResultPanel {
  // These pointers refer to nodes and components of the current scene. They are replaced on each
  // load, so a copy taken before a reload must not be used after it.
  UIGameover* screen = nullptr;
  engine::Text* txt_result = nullptr;
  engine::Text* txt_level = nullptr;
  engine::Text* txt_unlock = nullptr;
  engine::Node* btn_retry = nullptr;
  engine::Node* btn_next = nullptr;
  engine::Node* btn_lose = nullptr;
  engine::Node* btn_claim = nullptr;
  engine::Node* reward = nullptr;
  engine::Image* fill_unlock = nullptr;
  engine::Node* fail_img = nullptr;
  engine::Node* unlock_skin = nullptr;
  engine::Image* img_world = nullptr;
  engine::Image* img_skin = nullptr;
  engine::Image* img_result = nullptr;
  engine::Image* img_mos = nullptr;
  std::vector<engine::Node*> false_at_lose;
};

// The listener is attached before the button is returned, and callers take its node, because the
// screen's fields refer to controls as nodes.
engine::Button& add_button(engine::World& w, const std::string& name, engine::Node& parent,
                           std::function<void()> action) {
  auto& button = w.create_node(name, &parent).add_component<engine::Button>();
  button.add_listener(std::move(action));
  return button;
}

ResultPanel make_result_panel(engine::World& w, engine::Node& panel) {
  ResultPanel p;
  // The button actions below capture this component by reference. Screen and buttons belong to the
  // same panel, so they come and go with one scene.
  auto& s = panel.add_component<UIGameover>();
  p.screen = &s;
  p.txt_result = &w.create_node("txt_result", &panel).add_component<engine::Text>();
  // A marker text: if it is still there later, the screen did not write the field.
  p.txt_result->text = "placeholder";
  p.txt_level = &w.create_node("txt_level", &panel).add_component<engine::Text>();
  p.btn_retry = &add_button(w, "btn_retry", panel, [&s] { s.Restart(); }).node();
  p.btn_next = &add_button(w, "btn_next", panel, [&s] { s.Next(); }).node();
  p.btn_lose = &add_button(w, "btn_lose", panel, [&s] { s.LoseIt(); }).node();
  p.reward = &w.create_node("RewardgetUI", &panel);
  p.fill_unlock = &w.create_node("fillUnlock", &panel).add_component<engine::Image>();
  p.fail_img = &w.create_node("failImg", &panel);
  p.txt_unlock = &w.create_node("txt_unlock", &panel).add_component<engine::Text>();
  p.txt_unlock->text = "placeholder";
  p.unlock_skin = &w.create_node("UnlockSkin", &panel);
  p.img_skin = &w.create_node("img_skin", p.unlock_skin).add_component<engine::Image>();
  p.img_skin->sprite = {"skin-offer-default"};
  // A child of UnlockSkin, so the claim control is hidden together with the offer.
  p.btn_claim = &add_button(w, "btn_claim", *p.unlock_skin, [&s] { s.ClaimVideoShow(); }).node();
  p.img_world = &w.create_node("img_world", &panel).add_component<engine::Image>();
  p.img_world->sprite = {"room-default"};
  p.img_result = &w.create_node("img_result", &panel).add_component<engine::Image>();
  p.img_mos = &w.create_node("img_mos", &panel).add_component<engine::Image>();
  p.img_mos->sprite = {"mos-default"};
  p.img_mos->fill_amount = 0.0f;
  for (int i = 0; i < 2; ++i)
    p.false_at_lose.push_back(&w.create_node("winOnly" + std::to_string(i), &panel));

  s.txt_result = p.txt_result;
  s.txt_level = p.txt_level;
  s.btn_retry = p.btn_retry;
  s.btn_next = p.btn_next;
  s.RewardgetUI = p.reward;
  s.fillUnlock = p.fill_unlock;
  s.failImg = p.fail_img;
  s.txt_unlock = p.txt_unlock;
  s.UnlockSkin = p.unlock_skin;
  s.img_world = p.img_world;
  s.img_skin = p.img_skin;
  // Three pictures for an unlimited number of rooms, so the index has to wrap: with three rooms
  // unlocked, 3 % 3 = 0 shows world0 again.
  s.sprt_world = {{"world0"}, {"world1"}, {"world2"}};
  // Indexed by the stored MosquitoSkin value. Entry 0 stands for no claim and is not shown in that
  // case; claimed skins use 1 to 3.
  s.sprt_skin = {{"skin0"}, {"skin1"}, {"skin2"}, {"skin3"}};
  for (engine::Node* n : p.false_at_lose) s.FalseAtLose.emplace_back(n);
  s.img_result = p.img_result;
  s.sprt_finish = {"finish"};
  s.sprt_fail = {"fail"};
  s.img_mos = p.img_mos;
  return p;
}

// Every key the result screen reads or writes, for checking that nothing changed.
std::vector<std::string> watched_keys() {
  std::vector<std::string> keys = {
      PPS::LevelNumber,    PPS::LevelCounter, PPS::TotalRewardCoin, PPS::EnvironmentNumber,
      "Env.count",         "fillImage",       PPS::MosquitoSkin,    PPS::MosquitoModelNumber,
      PPS::GameoverUnlock, PPS::BloodBarX,    PPS::BloodBarCapecity};
  // PPS defines these keys with the numbers 1 to 3. Including 0 and 4 also catches a write that is
  // one off at either end.
  for (int n = 0; n <= 4; ++n) {
    keys.push_back(PPS::MosquitoSkin + std::to_string(n));
    keys.push_back(PPS::MosquitoON + std::to_string(n));
  }
  return keys;
}

using Snapshot = std::vector<std::tuple<std::string, int, float, std::string>>;

// Reads each key as int, float and string, so a change shows up whichever type was written. The
// store's size is added to notice keys that are not on the list.
Snapshot snapshot(engine::PrefStore& prefs) {
  Snapshot out;
  for (const auto& k : watched_keys())
    out.emplace_back(k, prefs.get_int(k), prefs.get_float(k), prefs.get_string(k));
  out.emplace_back("<size>", static_cast<int>(prefs.size()), 0.0f, "");
  return out;
}

// Gives each test a freshly installed game with GameScene loaded and one frame run. The helpers
// show an outcome and carry out the reload that follows it.
class ResultScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The outcome flags, the headline and the instance pointers are static and would otherwise
    // carry over from the test before.
    game_test::ResetGameStatics();

    world.provide<platform::Device>(&device);
    // Runs at every load, not just the first, and so keeps hub and panel pointing at the live
    // scene. The hub comes first because the result panel is attached to its gameover_screen node.
    world.register_scene("GameScene", [this](engine::World& w) {
      hub = scene_fixture::make_hub(w);
      panel = make_result_panel(w, *hub.gameover_screen);
      ++builds;
    });
    // What the level environment writes on a fresh install's first start.
    auto& prefs = world.prefs();
    prefs.set_int("start", 1);
    prefs.set_int(PPS::TotalRewardCoin, 500);
    prefs.set_int(PPS::LevelNumber, 1);
    prefs.set_int(PPS::LevelCounter, 1);
    prefs.set_int(PPS::BloodBarX, 1);
    prefs.set_int(PPS::BloodBarCapecity, 8);
    prefs.save();
    ASSERT_TRUE(world.load_scene_now("GameScene"));
    world.run_frames(1);
  }

  // The flags and headline have to be set before the panel is activated, since the screen reads
  // them while it is being shown.
  void show_result(bool won, bool lost, const std::string& headline) {
    game::GameOver::isLevelFinish = won;
    game::GameOver::isGameOver = lost;
    UIGameover::Gameover_result = headline;
    hub.hub->ActivatePanel(hub.gameover_screen->name());
  }
  void win() { show_result(true, false, "Good job !"); }
  void lose() { show_result(false, true, "You smashed !"); }

  // Runs what leaves the screen, the frame that performs the reload, then the new scene's first
  // frame.
  void reload_after(const std::function<void()>& leave) {
    // leave only asks for the reload. The next frame carries it out, which the build counter
    // proves; the frame after that belongs to the new scene.
    const int before = builds;
    leave();
    world.run_frames(1);
    ASSERT_EQ(builds, before + 1) << "GameScene was not reloaded";
    EXPECT_FALSE(UIGameover::instance) << "instance must read absent once its screen is gone";
    world.run_frames(1);
  }
  void click_and_reload(engine::Node* control) {
    // The control is captured as a plain pointer to the old scene's node. It is used before the
    // reload destroys that node.
    reload_after([control] {
      ASSERT_TRUE(control->get_component<engine::Button>()->click()) << control->name();
    });
  }

  int get_int(const std::string& key) { return world.prefs().get_int(key); }
  float get_float(const std::string& key) { return world.prefs().get_float(key); }

  // Declared before world, so it is destroyed after it; the world holds a pointer to this device.
  platform::HeadlessDevice device;
  engine::World world;
  scene_fixture::ScreensHub hub;
  ResultPanel panel;
  int builds = 0;
};

// State expected around one win: the two columns ending in after_next are read after the reload,
// the others while the screen is up.
struct CycleRow {
  int level;
  int counter_at_win;
  const char* unlock_text;
  // Fill of the progress picture when the screen opens. The win raises the stored target to this
  // value plus 0.2.
  float fill_from;
  int coins;
  int rooms_unlocked;  // EnvironmentNumber and "Env.count" after the win
  const char* world_picture;
  bool skin_offer;
  // Stays as it was, except that a win at 4 starts the cycle again at 1.
  int counter_after_win;
  int bar_x_after_next;
  int capacity_after_next;
};

// Fresh install, every level won and left with Next. The room picture is the one from before the
// win's own room unlock; past the last picture the pictures come round again with the rooms.
const CycleRow kCycle[] = {
    {1, 1, "World unlock", 0.0f, 515, 0, "world0", false, 1, 2, 16},
    {2, 2, "Unlock after next level", 0.2f, 530, 0, "world0", false, 2, 3, 24},
    {3, 3, "Unlock after next level", 0.4f, 545, 1, "world0", false, 3, 4, 32},
    {4, 4, "New Skin unlocked", 0.6f, 560, 1, "world1", true, 1, 5, 40},
    {5, 2, "Unlock after next level", 0.2f, 575, 1, "world1", false, 2, 6, 48},
    {6, 3, "Unlock after next level", 0.4f, 590, 2, "world1", false, 3, 7, 56},
    {7, 4, "New Skin unlocked", 0.6f, 605, 2, "world2", true, 1, 8, 64},
    {8, 2, "Unlock after next level", 0.2f, 620, 2, "world2", false, 2, 9, 72},
    {9, 3, "Unlock after next level", 0.4f, 635, 3, "world2", false, 3, 10, 80},
    {10, 4, "New Skin unlocked", 0.6f, 650, 3, "world0", true, 1, 11, 88},
    {11, 2, "Unlock after next level", 0.2f, 665, 3, "world0", false, 2, 12, 96},
    {12, 3, "Unlock after next level", 0.4f, 680, 4, "world0", false, 3, 13, 104},
    {13, 4, "New Skin unlocked", 0.6f, 695, 4, "world1", true, 1, 14, 112},
};

// No state is written between the rows, so each row also proves that the previous one left the
// right values. Coins rise by 15 per win from 500, and the capacity after Next is 8 times
// BloodBarX, for instance 2 * 8 = 16 after level 1.
TEST_F(ResultScreen, ARunOfWinsThroughNextFollowsTheUnlockCycleLevelByLevel) {
  for (const CycleRow& row : kCycle) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    ASSERT_EQ(get_int(PPS::LevelNumber), row.level);
    ASSERT_EQ(get_int(PPS::LevelCounter), row.counter_at_win);
    // Created anew for each row, so the message counts below cover one win only.
    engine::LogCapture log;

    win();
    EXPECT_EQ(UIGameover::instance.get(), panel.screen);
    EXPECT_EQ(panel.txt_result->text, "Good job !");
    EXPECT_EQ(panel.txt_level->text, "Level : " + std::to_string(row.level));
    EXPECT_EQ(panel.txt_unlock->text, row.unlock_text);
    EXPECT_EQ(panel.img_result->sprite.name, "finish");
    EXPECT_EQ(panel.img_world->sprite.name, row.world_picture);
    EXPECT_EQ(panel.img_mos->sprite.name, "mos-default") << "no skin claimed, so the picture stays";
    EXPECT_EQ(get_int(PPS::TotalRewardCoin), row.coins);
    EXPECT_EQ(get_int(PPS::EnvironmentNumber), row.rooms_unlocked);
    EXPECT_EQ(get_int("Env.count"), row.rooms_unlocked);
    // Rooms are unlocked only by a win at counter 3, which happens at levels 3, 6, 9 and 12.
    EXPECT_EQ(log.count("Unlock new environment"), row.counter_at_win == 3 ? 1u : 0u);
    EXPECT_EQ(log.count("Unlock new Mosquito"), row.skin_offer ? 1u : 0u);
    EXPECT_EQ(panel.unlock_skin->active_self(), row.skin_offer);
    EXPECT_EQ(get_int(PPS::LevelCounter), row.counter_after_win);
    // Counts the skin offers so far. They come at levels 4, 7, 10 and 13, and whole-number
    // division gives (4 - 1) / 3 = 1 and (6 - 1) / 3 = 1.
    EXPECT_EQ(get_int(PPS::MosquitoModelNumber), (row.level - 1) / 3);
    // The sounds are rebuilt with the scene, so the count is 1 on every row and does not add up.
    EXPECT_EQ(hub.win_sound->play_count(), 1);
    EXPECT_EQ(hub.fail_sound->play_count(), 0);
    EXPECT_TRUE(panel.btn_next->active_self());
    EXPECT_FALSE(panel.btn_retry->active_self());
    EXPECT_TRUE(panel.reward->active_self());
    EXPECT_TRUE(panel.fill_unlock->node().active_self());
    EXPECT_FALSE(panel.fail_img->active_self());
    for (engine::Node* n : panel.false_at_lose) EXPECT_TRUE(n->active_self());
    EXPECT_FALSE(hub.movement->enabled()) << "the mosquito stops flying on the result screen";
    EXPECT_FALSE(hub.drag_area->enabled()) << "steering is off on the result screen";
    EXPECT_FALSE(hub.start_screen->active_self());

    // The progress picture starts at the old target and climbs 0.2 in one second.
    const float target = row.fill_from + 0.2f;
    // The stored target jumps to its new value at once; only the picture moves gradually.
    EXPECT_NEAR(get_float("fillImage"), target, 1e-5f);
    EXPECT_NEAR(panel.img_mos->fill_amount, row.fill_from, 1e-5f);
    world.run_frames(30);
    // Thirty frames are half a second, so half of the 0.2 has been covered.
    EXPECT_NEAR(panel.img_mos->fill_amount, row.fill_from + 0.1f, 0.01f);
    world.run_frames(30);
    // After a full second the fill may still be one frame's step away from the target, which is
    // 0.2 times the frame time.
    EXPECT_NEAR(panel.img_mos->fill_amount, target, 0.2f * kFrame + 1e-4f);
    world.run_frames(30);
    EXPECT_NEAR(panel.img_mos->fill_amount, target, 0.2f * kFrame + 1e-4f)
        << "the fill stops at its target";

    click_and_reload(panel.btn_next);
    EXPECT_EQ(get_int(PPS::BloodBarX), row.bar_x_after_next);
    EXPECT_EQ(get_int(PPS::BloodBarCapecity), row.capacity_after_next);
    EXPECT_EQ(get_int(PPS::LevelNumber), row.level + 1);
    EXPECT_EQ(get_int(PPS::LevelCounter), row.counter_after_win + 1);
    // Next resets the target when the counter is 1. After level 4 the stored 0.8 becomes 0.2,
    // which is where level 5 starts; after level 1 it is 0.2 already.
    if (row.counter_after_win == 1) {
      EXPECT_NEAR(get_float("fillImage"), 0.2f, 1e-6f);
    }
    EXPECT_EQ(world.time().time_scale(), 1.0f);
  }
}

// Counter 3 is where a win would unlock a room and raise the fill, so any win code run by mistake
// would change the snapshot.
TEST_F(ResultScreen, ALossWritesNothingAndRestartReplaysTheSameLevel) {
  auto& prefs = world.prefs();
  prefs.set_int(PPS::LevelNumber, 3);
  prefs.set_int(PPS::LevelCounter, 3);
  prefs.set_float("fillImage", 0.6f);
  prefs.save();
  const Snapshot before = snapshot(prefs);

  lose();
  EXPECT_EQ(panel.txt_result->text, "You smashed !");
  EXPECT_EQ(panel.txt_level->text, "Level : 3");
  EXPECT_EQ(panel.img_result->sprite.name, "fail");
  EXPECT_EQ(hub.fail_sound->play_count(), 1);
  EXPECT_EQ(hub.win_sound->play_count(), 0);
  for (engine::Node* n : panel.false_at_lose) EXPECT_FALSE(n->active_self());
  EXPECT_TRUE(panel.fail_img->active_self());
  EXPECT_FALSE(panel.fill_unlock->node().active_self());
  EXPECT_FALSE(panel.btn_next->active_self());
  EXPECT_TRUE(panel.btn_retry->active_self());
  EXPECT_FALSE(panel.reward->active_self());
  EXPECT_FALSE(panel.unlock_skin->active_self());
  // The unlock text and the room picture belong to a win, so after a loss they keep their initial
  // values.
  EXPECT_EQ(panel.txt_unlock->text, "placeholder");
  EXPECT_EQ(panel.img_world->sprite.name, "room-default");
  EXPECT_FALSE(hub.movement->enabled());
  world.run_frames(10);
  // Ten more frames have run, so a delayed write would be noticed as well.
  EXPECT_EQ(snapshot(prefs), before);

  // Stops game time first, to show that Restart sets the scale back to 1. The new scene would
  // otherwise start frozen.
  world.time().set_time_scale(0.0f);
  click_and_reload(panel.btn_retry);
  EXPECT_EQ(world.time().time_scale(), 1.0f);
  EXPECT_EQ(snapshot(prefs), before);
  EXPECT_EQ(get_int(PPS::LevelNumber), 3);
}

// The state in which the panel is shown with no outcome: both leaving buttons are off, no sound
// plays and nothing is stored.
TEST_F(ResultScreen, WithNeitherFlagSetItShowsOnlyTheHeadlineAndLevel) {
  const Snapshot before = snapshot(world.prefs());
  show_result(false, false, "");
  EXPECT_EQ(panel.txt_result->text, "") << "a headline never set is empty";
  EXPECT_EQ(panel.txt_level->text, "Level : 1");
  EXPECT_FALSE(panel.btn_next->active_self());
  EXPECT_FALSE(panel.btn_retry->active_self());
  EXPECT_FALSE(panel.reward->active_self());
  EXPECT_FALSE(panel.fail_img->active_self());
  EXPECT_FALSE(panel.unlock_skin->active_self());
  EXPECT_EQ(panel.txt_unlock->text, "placeholder");
  EXPECT_EQ(hub.win_sound->play_count(), 0);
  EXPECT_EQ(hub.fail_sound->play_count(), 0);
  EXPECT_EQ(UIGameover::instance.get(), panel.screen);
  world.run_frames(5);
  EXPECT_EQ(snapshot(world.prefs()), before);
}

// Counter 0 and counter 5 have texts of their own, the second an empty one. From 6 on the text is
// not written at all, so the placeholder stays.
TEST_F(ResultScreen, CountersOutsideOneToFourUnlockNothingAndKeepTheCounter) {
  struct Case {
    int counter;
    const char* text;
  };
  for (const Case c : {Case{0, "World unlock soon"}, Case{5, ""}, Case{6, "placeholder"},
                       Case{9, "placeholder"}}) {
    SCOPED_TRACE("counter " + std::to_string(c.counter));
    world.prefs().set_int(PPS::LevelCounter, c.counter);
    engine::LogCapture log;
    win();
    EXPECT_EQ(panel.txt_unlock->text, c.text);
    EXPECT_EQ(get_int(PPS::LevelCounter), c.counter);
    EXPECT_EQ(get_int(PPS::EnvironmentNumber), 0);
    EXPECT_EQ(get_int(PPS::MosquitoModelNumber), 0);
    EXPECT_FALSE(panel.unlock_skin->active_self());
    // Both unlock messages begin with these words, so one check covers rooms and skins.
    EXPECT_FALSE(log.contains("Unlock new"));
    // Leaves through LoseIt to get a new panel with its placeholder text for the next case. The
    // counter it raises is overwritten at the top of the loop.
    click_and_reload(panel.btn_lose);
  }
}

// With no skin left to offer, the panel stays hidden, but the win still counts the offer, logs it
// and sets the counter from 4 back to 1.
TEST_F(ResultScreen, ASkinOfferWithEverySkinClaimedIsHiddenButStillCounted) {
  auto& prefs = world.prefs();
  prefs.set_int(PPS::LevelCounter, 4);
  // Holds the number of the latest claimed skin. 3 is the last index of sprt_skin, so there is no
  // picture beyond it to offer.
  prefs.set_int(PPS::MosquitoSkin, 3);
  for (int n = 1; n <= 3; ++n) {
    prefs.set_int(PPS::MosquitoSkin + std::to_string(n), 1);
    prefs.set_int(PPS::MosquitoON + std::to_string(n), 1);
  }
  engine::LogCapture log;
  win();
  EXPECT_FALSE(panel.unlock_skin->active_self());
  EXPECT_EQ(log.count("Unlock new Mosquito"), 1u);
  EXPECT_EQ(get_int(PPS::MosquitoModelNumber), 1);
  EXPECT_FLOAT_EQ(get_float(PPS::GameoverUnlock), 0.25f);
  EXPECT_EQ(get_int(PPS::LevelCounter), 1);
  EXPECT_EQ(panel.img_skin->sprite.name, "skin3");
  EXPECT_EQ(panel.img_mos->sprite.name, "skin3");
}

// Follows one claim from the offer, through a video request that leads to nothing, to the reward
// and the next win.
TEST_F(ResultScreen, ClaimSkinFromNoClaimsUnlocksTheFirstSkinAndGoesOnWithoutGrowth) {
  auto& prefs = world.prefs();
  prefs.set_int(PPS::LevelNumber, 4);
  prefs.set_int(PPS::LevelCounter, 4);
  prefs.set_int(PPS::BloodBarX, 4);
  prefs.set_int(PPS::BloodBarCapecity, 32);
  prefs.set_float("fillImage", 0.6f);
  win();
  ASSERT_TRUE(panel.unlock_skin->active_self());
  EXPECT_EQ(panel.img_skin->sprite.name, "skin-offer-default");

  // No network: the claim control asks for no video and nothing is claimed.
  panel.btn_claim->get_component<engine::Button>()->click();
  world.run_frames(1);
  EXPECT_EQ(get_int(PPS::MosquitoSkin), 0);
  EXPECT_TRUE(panel.unlock_skin->active_self());
  // Only the build made in SetUp has happened, so the failed request did not leave the screen.
  EXPECT_EQ(builds, 1);

  // The reward handler reaches the screen through instance.
  ASSERT_TRUE(UIGameover::instance);
  // ClaimSkin stores the claim and also leaves the screen, so it has to run inside the reload
  // helper.
  reload_after([] { UIGameover::instance->ClaimSkin(); });
  EXPECT_EQ(get_int(PPS::MosquitoSkin), 1);
  EXPECT_EQ(get_int(PPS::MosquitoSkin1), 1);
  EXPECT_EQ(get_int(PPS::MosquitoON1), 1);
  EXPECT_EQ(get_int(PPS::MosquitoON2), 0);
  EXPECT_EQ(get_int(PPS::LevelNumber), 5);
  // The win at counter 4 set it to 1, and going on to the next level added 1.
  EXPECT_EQ(get_int(PPS::LevelCounter), 2);
  // Only Next enlarges the blood bar. Leaving through a claim keeps 4 and 32.
  EXPECT_EQ(get_int(PPS::BloodBarX), 4);
  EXPECT_EQ(get_int(PPS::BloodBarCapecity), 32);
  EXPECT_NEAR(get_float("fillImage"), 0.8f, 1e-5f);

  // Without the reset of Next the next win climbs from 0.8 to a full picture of the claimed skin.
  win();
  EXPECT_EQ(panel.img_mos->sprite.name, "skin1");
  EXPECT_NEAR(panel.img_mos->fill_amount, 0.8f, 1e-5f);
  // The climb takes one second, about 60 frames. After 70 it has ended at 0.8 + 0.2 = 1.
  world.run_frames(70);
  EXPECT_FLOAT_EQ(panel.img_mos->fill_amount, 1.0f);
}

// LoseIt moves on to the next level even after a loss: level and counter both go from 3 to 4,
// while the bar and the fill target stay as they were.
TEST_F(ResultScreen, LoseItGoesOnWithoutTouchingTheCapacityOrFillTarget) {
  auto& prefs = world.prefs();
  prefs.set_int(PPS::LevelNumber, 3);
  prefs.set_int(PPS::LevelCounter, 3);
  prefs.set_int(PPS::BloodBarX, 3);
  prefs.set_int(PPS::BloodBarCapecity, 24);
  prefs.set_float("fillImage", 0.4f);
  lose();
  click_and_reload(panel.btn_lose);
  EXPECT_EQ(get_int(PPS::LevelNumber), 4);
  EXPECT_EQ(get_int(PPS::LevelCounter), 4);
  EXPECT_EQ(get_int(PPS::BloodBarX), 3);
  EXPECT_EQ(get_int(PPS::BloodBarCapecity), 24);
  EXPECT_FLOAT_EQ(get_float("fillImage"), 0.4f);
}

// The counter is tested before Next raises it: at 1 the target becomes 0.2 whatever it was, even
// 1.4, and the counter then ends at 2.
TEST_F(ResultScreen, NextResetsTheFillTargetOnlyAtCounterOne) {
  struct Case {
    int counter;
    float fill_before;
    float fill_after;
  };
  for (const Case c :
       {Case{1, 0.8f, 0.2f}, Case{1, 1.4f, 0.2f}, Case{2, 0.8f, 0.8f}, Case{3, 0.4f, 0.4f}}) {
    SCOPED_TRACE("counter " + std::to_string(c.counter));
    world.prefs().set_int(PPS::LevelCounter, c.counter);
    world.prefs().set_float("fillImage", c.fill_before);
    // Shown without an outcome, so that no win raises the fill target before Next sees it.
    show_result(false, false, "");
    // Called directly, because the Next button is hidden when neither flag is set.
    reload_after([this] { panel.screen->Next(); });
    EXPECT_FLOAT_EQ(get_float("fillImage"), c.fill_after);
    EXPECT_EQ(get_int(PPS::LevelCounter), c.counter + 1);
  }
}

// The picture is chosen before the unlock: with one room stored it is world1, and only then do
// both room values go to 2.
TEST_F(ResultScreen, AWinAtCounterThreeShowsTheRoomPictureFromBeforeTheRaise) {
  world.prefs().set_int(PPS::LevelCounter, 3);
  world.prefs().set_int("Env.count", 1);
  world.prefs().set_int(PPS::EnvironmentNumber, 1);
  win();
  EXPECT_EQ(panel.img_world->sprite.name, "world1");
  EXPECT_EQ(get_int("Env.count"), 2);
  EXPECT_EQ(get_int(PPS::EnvironmentNumber), 2);
}

// The ad manager logs each request it makes while the host provides no ad network.
TEST_F(ResultScreen, AdsAreAskedForOnlyWhenOnlineAndAnAdManagerExists) {
  struct Case {
    platform::Reachability reach;
    bool manager;
    bool asks;
  };
  // Either kind of connection is enough, but an ad manager is needed too. Each of the last two
  // cases takes away one of the two conditions.
  for (const Case c : {Case{platform::Reachability::ViaLocalArea, true, true},
                       Case{platform::Reachability::ViaCarrierData, true, true},
                       Case{platform::Reachability::NotReachable, true, false},
                       Case{platform::Reachability::ViaLocalArea, false, false}}) {
    SCOPED_TRACE("reachability " + std::to_string(static_cast<int>(c.reach)) +
                 (c.manager ? " with" : " without") + " an ad manager");
    // The instance is static, so without this the case without a manager could still find the one
    // from an earlier case.
    game::AdsManagerScript::Instance.reset();
    engine::Node* ads = nullptr;
    if (c.manager)
      world.build([&](engine::World& w) {
        ads = &w.create_node("Ads");
        ads->add_component<game::AdsManagerScript>();
      });
    // Set before the win, because the interstitial is requested while the result screen opens.
    device.reach = c.reach;
    engine::LogCapture log;

    win();
    EXPECT_EQ(
        log.count("AdsManagerScript: RequestInterstitial: the main ad network is not available"),
        c.asks ? 1u : 0u);
    // A win does not change the level number itself; that happens when the screen is left.
    EXPECT_EQ(get_int(PPS::LevelNumber), 1) << "the interstitial does not hold up the rest";
    EXPECT_TRUE(panel.btn_next->active_self());
    // Called on the screen directly, as the claim button is hidden when there is no skin offer.
    panel.screen->ClaimVideoShow();
    EXPECT_EQ(
        log.count(
            "AdsManagerScript: RequestRewardBasedVideo: the main ad network is not available"),
        c.asks ? 1u : 0u);
    EXPECT_EQ(get_int(PPS::MosquitoSkin), 0) << "only an earned reward claims the skin";

    // Leaves the result panel without a reload, so that the next case can activate it again.
    hub.hub->ActivatePanel(hub.start_screen->name());
    // The manager has to be gone before the next case, which may have to run without one.
    if (ads) ads->destroy();
    world.run_frames(1);
  }
}

}  // namespace
