// A game left on the result screen of a won level (closed, killed, power lost) counts the win
// exactly once: the next start goes on from where the won level left it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/scenes/room_builder.h"
#include "engine/store/prefs.h"
#include "game/screens/WonLevel.h"
#include "pilot/try_watcher.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using game::PPS;

// Rows of kLeftCases fill this struct by position, so the field order is part of the table: {2, 2,
// 2, 0, 0, 0, 515, 0.2f} reads as level 2, counter 2, bar_x 2, env 0, env_count 0, model 0, 515
// coins, fill 0.2.
struct Stored {
  int level, counter, bar_x, env, env_count, model, coins;
  float fill;
};

// Each row is one win seen from both sides, 15 coins apart. A win at counter 3 raises env from 0
// to 1. A win at counter 4 starts the counter over at 1 before the step to the next level, so it
// is stored as 2 and not 5, and the fill drops from 0.6 to 0.2.
struct LeftCase {
  const char* what;
  Stored before;  // the store as the won level was built from it
  Stored after;   // the store as the next start builds its level from it
};

// clang-format off
const LeftCase kLeftCases[] = {
  {"a first win",                  {1, 1, 1, 0, 0, 0, 500, 0.0f}, {2, 2, 2, 0, 0, 0, 515, 0.2f}},
  {"a win that unlocks a room",    {3, 3, 3, 0, 0, 0, 530, 0.4f}, {4, 4, 4, 1, 1, 0, 545, 0.6f}},
  {"a win with the skin offer",    {4, 4, 4, 1, 1, 0, 545, 0.6f}, {5, 2, 5, 1, 1, 1, 560, 0.2f}},
};
// clang-format on

class LeftOnResultScreen : public testing::TestWithParam<LeftCase> {
 protected:
  // The process id keeps test processes running side by side apart; the static counter does the
  // same for the cases of one process, as each case gets a new fixture object.
  void SetUp() override {
    path_ =
        (std::filesystem::temp_directory_path() / ("mosquito-left-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(counter_++) + ".sqlite3"))
            .string();
  }
  // SQLite may keep -wal and -shm files beside the database. Removing a file that does not exist
  // is no error, and the test body's store is already destroyed here.
  void TearDown() override {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  // A failed open is recorded as a test failure and returns null, so callers check the pointer
  // before using it. Opening again reads what the earlier store left in the same file.
  std::unique_ptr<engine::PrefStore> open() {
    std::string error;
    auto store = platform::desktop::open_sqlite_store(path_, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  std::string path_;
  static inline int counter_ = 0;
};

// The blood bar capacity is not written here, though expect_store checks it. The closing save
// leaves no change pending, so a later check for unsaved changes speaks of the win alone.
void write(engine::PrefStore& prefs, const Stored& s) {
  prefs.set_int("start", 1);
  prefs.set_int(PPS::LevelNumber, s.level);
  prefs.set_int(PPS::LevelCounter, s.counter);
  prefs.set_int(PPS::BloodBarX, s.bar_x);
  prefs.set_int(PPS::EnvironmentNumber, s.env);
  prefs.set_int("Env.count", s.env_count);
  prefs.set_int(PPS::MosquitoModelNumber, s.model);
  prefs.set_int(PPS::TotalRewardCoin, s.coins);
  prefs.set_float("fillImage", s.fill);
  ASSERT_TRUE(prefs.save());
}

void expect_store(const engine::PrefStore& prefs, const Stored& s) {
  EXPECT_EQ(prefs.get_int(PPS::LevelNumber), s.level);
  EXPECT_EQ(prefs.get_int(PPS::LevelCounter), s.counter);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarX), s.bar_x);
  // The game itself has to supply this value: bar_x 2 needs a capacity of 16.
  EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), 8 * s.bar_x);
  EXPECT_EQ(prefs.get_int(PPS::EnvironmentNumber), s.env);
  EXPECT_EQ(prefs.get_int("Env.count"), s.env_count);
  EXPECT_EQ(prefs.get_int(PPS::MosquitoModelNumber), s.model);
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), s.coins);
  EXPECT_FLOAT_EQ(prefs.get_float("fillImage"), s.fill);
  EXPECT_EQ(prefs.get_int(PPS::LevelWon), 0) << "the mark is gone once the win is settled";
}

// The level is won as the bite logic wins it: its flags, its headline, the result panel.
void win_level(GameWorld& g) {
  // These flags are static and outlive a GameWorld, so both are set each time, before the panel
  // opens. The scene must be loaded by then, because the hub instance is dereferenced below.
  game::GameOver::isLevelFinish = true;
  game::GameOver::isGameOver = false;
  game::UIGameover::Gameover_result = "Good job !";
  game::AllObjectInstance& hub = *game::AllObjectInstance::instance;
  hub.ActivatePanel(hub.gameover_screen->name());
  g.world.run_frames(1);
}

TEST_P(LeftOnResultScreen, TheNextStartGoesOnFromTheWonLevelAndPaysNothingTwice) {
  const LeftCase& c = GetParam();
  SCOPED_TRACE(c.what);
  engine::LogCapture quiet;
  {
    // Declared before the world, the store is destroyed after it, so the raw pointer given to
    // set_prefs stays valid for the world's whole life.
    auto store = open();
    ASSERT_TRUE(store);
    write(*store, c.before);
    GameWorld g(7);
    // Set before the scene loads, so that the level is built from this store.
    g.world.set_prefs(store.get());
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    g.world.run_frames(2);
    win_level(g);
    ASSERT_NE(g.find(content::names::kResultPanel), nullptr);
    EXPECT_EQ(store->get_int(PPS::TotalRewardCoin), c.after.coins)
        << "the win pays as its screen opens";
    EXPECT_FALSE(store->has_unsaved_changes())
        << "everything of the win is on disk while its screen shows";
    // Killed here: the world and the store go without another save.
  }
  auto store = open();
  ASSERT_TRUE(store);
  GameWorld g(7);
  g.world.set_prefs(store.get());
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  // In the first case the coins were 515 when the result screen opened and must still be 515;
  // paying again would give 530.
  expect_store(*store, c.after);
  const engine::Node* level = g.find(content::names::kStartPanel)->find_descendant("txtLevel");
  EXPECT_EQ(level->get_component<engine::Text>()->text, "Level : " + std::to_string(c.after.level));

  // A start after that builds the same level again: the settling happened once.
  g.world.load_scene(content::kGameScene);
  g.world.run_frames(2);
  expect_store(*store, c.after);
}

INSTANTIATE_TEST_SUITE_P(Wins, LeftOnResultScreen, testing::ValuesIn(kLeftCases));

TEST(LeftOnResultScreen, NextAfterTheWinGoesOnOnceAndALossLeavesNoMark) {
  engine::LogCapture quiet;
  GameWorld g(7);
  engine::PrefStore& prefs = g.world.prefs();
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  win_level(g);
  // The mark stands from the opening of the result screen until the win is settled, here by the
  // tap on next.
  EXPECT_EQ(prefs.get_int(PPS::LevelWon), 1);
  ASSERT_TRUE(g.tap(content::names::kNext));
  g.world.run_frames(2);
  EXPECT_EQ(prefs.get_int(PPS::LevelNumber), 2);
  EXPECT_EQ(prefs.get_int(PPS::LevelCounter), 2);
  EXPECT_EQ(prefs.get_int(PPS::LevelWon), 0);

  // The static flags still hold the win from above, so both are turned round for the loss.
  game::GameOver::isLevelFinish = false;
  game::GameOver::isGameOver = true;
  game::UIGameover::Gameover_result = "You smashed !";
  game::AllObjectInstance& hub = *game::AllObjectInstance::instance;
  hub.ActivatePanel(hub.gameover_screen->name());
  g.world.run_frames(1);
  EXPECT_EQ(prefs.get_int(PPS::LevelWon), 0);
  g.world.load_scene(content::kGameScene);
  g.world.run_frames(2);
  EXPECT_EQ(prefs.get_int(PPS::LevelNumber), 2) << "a lost level is played again";
}

TEST(StoredLevel, ZeroOrBelowPlaysAsLevelOneWithItsHumans) {
  // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
  // in an int.
  for (const int stored : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(stored);
    engine::LogCapture quiet;
    GameWorld g(7);
    g.world.prefs().set_int("start", 1);
    g.world.prefs().set_int(PPS::LevelNumber, stored);
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    g.world.run_frames(2);
    // The stored number itself is corrected, not just the level that is played.
    EXPECT_EQ(g.world.prefs().get_int(PPS::LevelNumber), 1);
    engine::Node* room = pilot::active_room(g.world);
    ASSERT_NE(room, nullptr);
    int humans = 0;
    // Only active children count, so humans that are switched off in the room do not add to the
    // level's two.
    for (engine::Node* h : room->find_child(content::kHumansNode)->children())
      humans += h->active_self() ? 1 : 0;
    EXPECT_EQ(humans, 2);
  }
}

}  // namespace
