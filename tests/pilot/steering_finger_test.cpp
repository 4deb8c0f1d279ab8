// The steering finger in the real game scene: a finger resting on the steering area leaves a bite
// alone, and a bare tap on it is not the drag that moves level 1's instructions on.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/room_builder.h"
#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "game/humans/HumanBloodCapacity.h"
#include "pilot/try_watcher.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
namespace names = content::names;

// A spot of the steering area that no control covers: the upper middle of the play screen.
engine::Vec2 steering_spot(const engine::World& world) {
  const engine::Vec2 screen = const_cast<engine::World&>(world).screen_size();
  return {screen.x * 0.5f, screen.y * 0.45f};
}

// The skin of the first human shown in the level's room.
engine::BoxCollider* first_skin(engine::World& world) {
  engine::Node* room = pilot::active_room(world);
  engine::Node* humans = room ? room->find_child(content::kHumansNode) : nullptr;
  if (!humans) return nullptr;
  for (engine::Node* human : humans->children()) {
    if (!human->active_self()) continue;
    engine::Node* skin = human->find_child("SkinCollider");
    if (skin) return skin->get_component<engine::BoxCollider>();
  }
  return nullptr;
}

// Loads the game at a level and taps the start screen away.
void start_level(GameWorld& g, int level) {
  g.world.prefs().set_int(game::PPS::LevelNumber, level);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  ASSERT_TRUE(g.tap(names::kTap));
  ASSERT_NE(g.find(names::kGamePanel), nullptr);
}

TEST(SteeringFinger, AFingerHeldStillOnTheSteeringAreaLetsTheBiteDrainTheHuman) {
  GameWorld g(3);
  engine::LogCapture quiet;
  start_level(g, 2);
  engine::BoxCollider* skin = first_skin(g.world);
  ASSERT_NE(skin, nullptr);
  const auto* blood = skin->node().parent()->get_component<game::HumanBloodCapacity>();
  ASSERT_NE(blood, nullptr);
  const std::string sucked_key = game::SuckedTotalKey(blood->human_no);

  // The finger goes down and stays; then the mosquito is put on the skin.
  const engine::Vec2 finger = steering_spot(g.world);
  g.world.input().push(finger, true);
  g.world.run_frames(1);
  engine::Vec3 centre, half, axes[3];
  skin->world_box(centre, half, axes);
  game::AllObjectInstance::instance->player->set_position(centre);
  g.world.run_frames(2);
  ASSERT_TRUE(game::GameOver::isBiting);

  const float before = g.world.prefs().get_float(sucked_key);
  for (int i = 0; i < 60; ++i) {
    g.world.input().push(finger, true);
    g.world.run_frames(1);
  }
  EXPECT_TRUE(game::GameOver::isBiting) << "a resting finger must not lift the mosquito off";
  EXPECT_GT(g.world.prefs().get_float(sucked_key), before + 1.0f)
      << "a second of sucking moves blood";

  // Moving the finger is a drag, and a drag still lifts off.
  g.world.input().push(finger + engine::Vec2{6.0f, 0.0f}, true);
  g.world.run_frames(1);
  EXPECT_FALSE(game::GameOver::isBiting);
}

// The sucked total changes every biting frame and reaches the file every three seconds of biting:
// what another process (or the next start, after a kill) reads is the total of some frame of the
// last three seconds, never older.
TEST(BiteWrites, TheFileHoldsTheSuckedTotalOfAtMostThreeSecondsAgo) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("mosquito-bite-" + std::to_string(::getpid()) + ".sqlite3"))
                               .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  {
    engine::LogCapture quiet;
    auto store = platform::desktop::open_sqlite_store(path);
    ASSERT_TRUE(store);
    GameWorld g(3);
    g.world.set_prefs(store.get());
    // A bar of 24, so each of the two humans holds more than four seconds of biting.
    store->set_int(game::PPS::BloodBarX, 3);
    start_level(g, 2);
    engine::BoxCollider* skin = first_skin(g.world);
    ASSERT_NE(skin, nullptr);
    const std::string key = game::SuckedTotalKey(
        skin->node().parent()->get_component<game::HumanBloodCapacity>()->human_no);
    engine::Vec3 centre, half, axes[3];
    skin->world_box(centre, half, axes);
    game::AllObjectInstance::instance->player->set_position(centre);
    constexpr int kThreeSeconds = 3 * 60;
    // The totals of the biting frames so far, the first a 0 for the time before any bite.
    std::vector<float> totals{0.0f};
    float last_read = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
      g.world.run_frames(1);
      if (!game::GameOver::isBiting) continue;
      totals.push_back(store->get_float(key));
      auto reader = platform::desktop::open_sqlite_store(path);
      ASSERT_TRUE(reader);
      last_read = reader->get_float(key);
      const std::size_t oldest =
          totals.size() > kThreeSeconds + 2 ? totals.size() - kThreeSeconds - 2 : 0;
      EXPECT_NE(
          std::find(totals.begin() + static_cast<std::ptrdiff_t>(oldest), totals.end(), last_read),
          totals.end())
          << "frame " << frame << ": the file holds " << last_read << ", memory " << totals.back();
    }
    EXPECT_GT(totals.size(), static_cast<std::size_t>(kThreeSeconds + 10)) << "too short a bite";
    EXPECT_GT(last_read, 0.0f) << "the file never took the total";
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

TEST(SteeringWrites, TheFirstFlightSavesTheFirstSensitivityToTheFile) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("mosquito-steer-" + std::to_string(::getpid()) + ".sqlite3"))
                               .string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  {
    engine::LogCapture quiet;
    auto store = platform::desktop::open_sqlite_store(path);
    ASSERT_TRUE(store);
    GameWorld g(3);
    g.world.set_prefs(store.get());
    start_level(g, 2);
    // What the next start (or another process) reads from the file now.
    auto reader = platform::desktop::open_sqlite_store(path);
    ASSERT_TRUE(reader);
    EXPECT_FLOAT_EQ(reader->get_float(game::PPS::SpeedUpSensitivity), 10.0f);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

TEST(SteeringFinger, OnLevelOneATapOnTheSteeringAreaStartsNoInstructionButADragDoes) {
  GameWorld g(3);
  engine::LogCapture quiet;
  start_level(g, 1);
  const engine::Vec2 spot = steering_spot(g.world);
  g.world.input().push(spot, true);
  g.world.run_frames(1);
  g.world.input().push(spot, false);
  g.world.run_frames(1);
  g.world.run_frames(180);
  EXPECT_EQ(g.find(names::kTargetInstruction), nullptr) << "a bare tap is not a drag";
  EXPECT_NE(g.find(names::kControlInstruction), nullptr);

  g.world.input().push(spot, true);
  g.world.run_frames(1);
  g.world.input().push(spot + engine::Vec2{5.0f, 0.0f}, true);
  g.world.run_frames(1);
  g.world.input().push(spot + engine::Vec2{5.0f, 0.0f}, false);
  g.world.run_frames(1);
  g.world.run_frames(150);
  EXPECT_NE(g.find(names::kTargetInstruction), nullptr);
}

}  // namespace
