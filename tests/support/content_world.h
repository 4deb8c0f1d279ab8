#pragma once

// A headless world with the game's scenes registered, started as the app starts it, and the
// helpers the content tests share.

#include <cstdint>
#include <string>
#include <vector>

#include "content/scenes/game_scene.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/screens/SoundManagerScript.h"
#include "game/screens/UIGameover.h"
#include "game/services/AdsManagerScript.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"

namespace content_test {

// The game's statics outlive worlds; each test starts from a fresh game.
inline void reset_statics() { game_test::ResetGameStatics(); }

struct GameWorld {
  engine::World world;
  platform::HeadlessDevice device;

  explicit GameWorld(std::uint64_t seed = 1) {
    reset_statics();
    world.random().seed(seed);
    world.provide<platform::Device>(&device);
    content::register_scenes(world);
  }
  ~GameWorld() { world.provide<platform::Device>(nullptr); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  engine::Node* find(const std::string& name) const { return world.find_active(name); }

  // Presses and releases the pointer on the centre of a shown control under `within` (the whole
  // scene when null); false when there is none.
  bool tap(const std::string& name, const engine::Node* within = nullptr) {
    const engine::Node* node = within ? within->find_descendant(name) : world.find_active(name);
    if (!node || !node->active_in_hierarchy()) return false;
    const auto* rect = node->get_component<engine::UiRect>();
    if (!rect) return false;
    const engine::Vec2 at = rect->screen_rect().centre();
    world.input().push(at, true);
    world.run_frames(1);
    world.input().push(at, false);
    world.run_frames(1);
    return true;
  }
};

// Every key the game writes, for comparing two stores.
inline std::vector<std::string> game_keys() {
  using game::PPS;
  std::vector<std::string> keys{PPS::SpeedUpSensitivity,
                                PPS::EnvironmentNumber,
                                PPS::LevelNumber,
                                PPS::LevelCounter,
                                PPS::TotalRewardCoin,
                                PPS::SpeedUpCoin,
                                PPS::SpeedUpLevel,
                                PPS::VibrationSetting,
                                PPS::GameoverUnlock,
                                PPS::MosquitoModelNumber,
                                PPS::MosquitoID,
                                PPS::MosquitoSkin,
                                PPS::TotalSucking,
                                PPS::BloodBarCapecity,
                                PPS::BloodBarX,
                                PPS::SoundHandleVal,
                                "start",
                                "Env.count",
                                "fillImage"};
  for (int i = 0; i <= 4; ++i) {
    keys.push_back(PPS::MosquitoMode + std::to_string(i));
    keys.push_back(PPS::MosquitoSkin + std::to_string(i));
    keys.push_back(PPS::MosquitoON + std::to_string(i));
  }
  for (int i = 1; i <= 12; ++i) keys.push_back(PPS::HumanNumber + std::to_string(i));
  return keys;
}

// Every key as text, "key=int/float/string" each, to compare whole stores.
inline std::vector<std::string> store_dump(const engine::PrefStore& prefs) {
  std::vector<std::string> out;
  for (const std::string& key : game_keys())
    out.push_back(key + "=" + std::to_string(prefs.get_int(key)) + "/" +
                  std::to_string(prefs.get_float(key)) + "/" + prefs.get_string(key));
  return out;
}

}  // namespace content_test
