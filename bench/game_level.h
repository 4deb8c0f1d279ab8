#pragma once

// The real level as the benchmarks play it: "GameScene" in the largest room with 8 humans, the
// play screen shown and the mosquito flying, on a headless world whose store is a file on disk,
// as the game's is.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/scenes/game_scene.h"
#include "content/scenes/room_builder.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "figures.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"

namespace bench {

namespace names = content::names;
using game::PPS;

constexpr int kLargestRoom = 2;  // the office, 12 x 10 m
constexpr int kHumans = 8;
constexpr int kLevel = 6;  // from level 5 on a room shows 2, 4 or 8 humans

inline int shown_children(const engine::Node* node) {
  int n = 0;
  for (std::size_t i = 0; node && i < node->child_count(); ++i)
    n += node->child(i)->active_self() ? 1 : 0;
  return n;
}

// A headless game in the largest room with 8 humans, flying with the play screen shown.
struct Level {
  std::string store_path = (data_dir() / "level.sqlite3").string();
  std::unique_ptr<engine::PrefStore> store;
  engine::World world;
  platform::HeadlessDevice device;
  engine::Node* room = nullptr;
  std::uint64_t seed = 0;
  // The blood bar's multiplier the level is built with; 0 leaves the game's first-run one.
  int bar_multiplier = 0;

  Level() {
    engine::log_to_stderr(false);
    remove_store();
    store = platform::desktop::open_sqlite_store(store_path);
    if (store) world.set_prefs(store.get());
    world.provide<platform::Device>(&device);
    content::register_scenes(world);
  }
  ~Level() {
    world.provide<platform::Device>(nullptr);
    world.set_prefs(nullptr);
    store.reset();
    remove_store();
  }
  void remove_store() const {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(store_path + suffix, ec);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  bool tap(const char* name) {
    const engine::Node* node = world.find_active(name);
    const auto* rect = node ? node->get_component<engine::UiRect>() : nullptr;
    if (!rect) return false;
    const engine::Vec2 at = rect->screen_rect().centre();
    world.input().push(at, true);
    world.frame(engine::World::kHeadlessFrame);
    world.input().push(at, false);
    world.frame(engine::World::kHeadlessFrame);
    return true;
  }

  // Loads the level until the draw shows 8 humans, then starts flying.
  bool fly() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      game_test::ResetGameStatics();  // the statics outlive worlds; each level starts afresh
      world.random().seed(++seed);
      engine::PrefStore& prefs = world.prefs();
      prefs.set_int("start", 1);
      prefs.set_int(PPS::TotalRewardCoin, 500);
      prefs.set_int(PPS::LevelNumber, kLevel);
      prefs.set_int(PPS::LevelCounter, kLevel);
      prefs.set_int(PPS::EnvironmentNumber, kLargestRoom);
      if (bar_multiplier > 0) prefs.set_int(PPS::BloodBarX, bar_multiplier);
      world.load_scene_now(content::kGameScene);
      world.run_frames(2);
      engine::Node* env = world.find_active(names::kEnvParent);
      room = env ? env->child(kLargestRoom) : nullptr;
      if (!room || !room->active_in_hierarchy()) return false;
      if (shown_children(room->find_child(content::kHumansNode)) != kHumans) continue;
      return take_off();
    }
    return false;
  }

  // From the start screen of a level just built: the tap that starts it, into steady flight.
  bool take_off() {
    if (!tap(names::kTap)) return false;
    for (int i = 0; i < 10 && !world.find_active(names::kGamePanel); ++i) world.run_frames(1);
    if (world.find_active(names::kTargetInstruction)) tap(names::kTargetOk);
    // Past the first frames of flight: starts ran, the camera caught up.
    world.run_frames(30);
    return in_flight();
  }

  bool in_flight() const {
    return world.find_active(names::kGamePanel) && !world.find_active(names::kResultPanel) &&
           !game::GameOver::isBiting && !game::GameOver::isGameOver;
  }

  // Puts the mosquito on a shown human's skin; true once it bites.
  bool land() {
    const engine::Node* humans = room->find_child(content::kHumansNode);
    for (std::size_t i = 0; humans && i < humans->child_count(); ++i) {
      const engine::Node* human = humans->child(i);
      const engine::Node* skin =
          human->active_in_hierarchy() ? human->find_child("SkinCollider") : nullptr;
      if (!skin) continue;
      // The middle of the skin's volume: a lying human's is well away from its node.
      engine::Vec3 at = skin->position();
      float radius = 0.0f;
      if (const auto* volume = skin->get_component<engine::Collider>())
        volume->bounding_sphere(at, radius);
      game::AllObjectInstance::instance->player->set_position(at);
      world.run_frames(3);
      if (game::GameOver::isBiting) return true;
    }
    return false;
  }
};

}  // namespace bench
