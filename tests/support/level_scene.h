#pragma once

// A small game scene built the way the real one is: the shared hub root first (scene_fixture.h; it
// registers `instance` and hides the mosquito), then the mosquito and the following camera, then
// the level environment with its rooms inactive under Env_Parent, so that showing a room is what
// starts its population, after the level has written the progress keys. Each room holds
// "PlayerPoint", a population node whose RandomHumanScript is its own humanparent (humans in the
// eleven groups, each group its own humans), and an obstacle node with RandomObstaclsScript. The
// sound manager is a root of its own, placed among the others by Options::sound_at.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/core/GameOver.h"
#include "game/humans/FaceCameraPosition.h"
#include "game/humans/HumanAnimationScript.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/humans/LevelSettingScript.h"
#include "game/humans/RandomBodyScript.h"
#include "game/humans/RandomHumanScript.h"
#include "game/humans/RandomObstaclsScript.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/MosquitoProperty.h"
#include "game/screens/SettlingScript.h"
#include "game/screens/SoundManagerScript.h"
#include "game/screens/UIInfoScreen.h"
#include "game/screens/UIInputScript.h"
#include "support/scene_fixture.h"

namespace level_scene {

// Where the sound manager's root goes among the roots of the scene.
enum class SoundAt { BeforeHub, AfterHub, AfterLevel };

struct Options {
  int rooms = 2;
  bool rooms_active = false;
  SoundAt sound_at = SoundAt::AfterLevel;
  std::vector<float> env_angles{0.0f, 90.0f, 180.0f, 270.0f};
  std::vector<int> total_human{2, 4, 8};
  std::vector<int> total_obstacls{1, 3, 5};
  int obstacles_per_room = 5;
  int target_icons = 8;
  engine::Vec3 player_point{2.0f, 1.0f, -4.0f};
};

struct Room {
  engine::Node* node = nullptr;
  engine::Node* player_point = nullptr;
  game::RandomHumanScript* population = nullptr;
  game::RandomObstaclsScript* obstacles = nullptr;
};

struct LevelScene : scene_fixture::Hub {
  engine::Node* settings = nullptr;
  game::UIInputScript* input = nullptr;
  game::SettlingScript* settling = nullptr;
  game::UIInfoScreen* info = nullptr;
  std::vector<engine::Node*> info_pages;
  game::SoundManagerScript* sound = nullptr;
  std::vector<engine::AudioSource*> sounds;

  engine::Node* player = nullptr;
  game::MosquitoMovement* movement = nullptr;
  game::GameOver* bite = nullptr;

  game::LevelSettingScript* level = nullptr;
  engine::Text* txt_level = nullptr;
  engine::Node* env_parent = nullptr;
  std::vector<Room> rooms;
};

inline const engine::Sprite kVibrationOff{"vibration_off"};
inline const engine::Sprite kVibrationOn{"vibration_on"};

using scene_fixture::make_clip;

// One human as the population tests need it (the shared layout, two body variants).
inline engine::Node& build_human(engine::World& w, engine::Node& parent, const std::string& name) {
  return *scene_fixture::build_human(w, parent, name).node;
}

// The population of a room: the node is its own humanparent; group g of size n gets n humans of
// its own, named "H<n>_<g>_<k>", so human numbers are positions among all 48 children.
inline game::RandomHumanScript& build_population(engine::World& w, engine::Node& parent,
                                                 const Options& options) {
  engine::Node& node = w.create_node("Humans", &parent);
  auto& population = node.add_component<game::RandomHumanScript>();
  population.humanparent = node;
  population.totalHuman = options.total_human;
  std::vector<engine::Ref<engine::Node>>* groups[] = {
      &population.human_21, &population.human_22, &population.human_23, &population.human_24,
      &population.human_41, &population.human_42, &population.human_43, &population.human_44,
      &population.human_81, &population.human_82, &population.human_83};
  const int sizes[] = {2, 2, 2, 2, 4, 4, 4, 4, 8, 8, 8};
  for (int g = 0; g < 11; ++g)
    for (int k = 0; k < sizes[g]; ++k) {
      engine::Node& human = build_human(
          w, node,
          "H" + std::to_string(sizes[g]) + "_" + std::to_string(g) + "_" + std::to_string(k));
      human.set_local_position({static_cast<float>(k), 0.0f, static_cast<float>(g)});
      groups[g]->emplace_back(human);
    }
  return population;
}

inline game::RandomObstaclsScript& build_obstacles(engine::World& w, engine::Node& parent,
                                                   int count,
                                                   const std::vector<int>& total_obstacls) {
  engine::Node& node = w.create_node("Obstacles", &parent);
  auto& obstacles = node.add_component<game::RandomObstaclsScript>();
  obstacles.totalObstacls = total_obstacls;
  for (int i = 0; i < count; ++i) {
    engine::Node& obstacle = w.create_node("Obstacle" + std::to_string(i), &node);
    obstacle.set_tag("Obstacls");
    obstacle.set_local_position({static_cast<float>(i) * 2.0f, 1.0f, 5.0f});
    obstacle.add_component<engine::BoxCollider>().is_trigger = true;
  }
  return obstacles;
}

inline engine::Button& button(engine::World& w, engine::Node& parent, const std::string& name) {
  engine::Node& node = w.create_node(name, &parent);
  node.add_component<engine::Image>();
  return node.add_component<engine::Button>();
}

template <class T, class Fn>
void bind(engine::Button& control, T& component, Fn handler) {
  control.add_listener([target = engine::Ref<T>(component), handler] {
    if (T* t = target.get()) (t->*handler)();
  });
}

// The shared hub, with the menu handlers bound to their buttons as the game's screens bind them
// and the sound manager's sources.
inline void build_hub(engine::World& w, LevelScene& s, const Options& options) {
  scene_fixture::build_hub(w, s, options.target_icons);
  game::AllObjectInstance& hub = *s.hub;

  // start screen
  auto& input = s.start_screen->add_component<game::UIInputScript>();
  s.input = &input;
  engine::Button& vibrate = button(w, *s.start_screen, "btnVibret");
  input.btnVibret = vibrate;
  input.sprt_off = kVibrationOff;
  input.sprt_on = kVibrationOn;
  bind(vibrate, input, &game::UIInputScript::Vibretion);
  bind(button(w, *s.start_screen, "btnTap"), input, &game::UIInputScript::Tap);
  bind(button(w, *s.start_screen, "btnSkin"), input, &game::UIInputScript::Skin);
  bind(button(w, *s.start_screen, "btnInfo"), input, &game::UIInputScript::InFo);
  bind(*s.speed_button, input, &game::UIInputScript::PowerUp);
  s.txt_level = &w.create_node("txtLevel", s.start_screen).add_component<engine::Text>();

  s.settings = &w.create_node("Settings", s.start_screen);
  s.settings->set_active(false);
  auto& settling = s.settings->add_component<game::SettlingScript>();
  s.settling = &settling;
  engine::Button& settings_vibrate = button(w, *s.settings, "btnVibret");
  settling.btnVibret = settings_vibrate;
  settling.sprt_off = kVibrationOff;
  settling.sprt_on = kVibrationOn;
  bind(settings_vibrate, settling, &game::SettlingScript::Vibration);
  bind(button(w, *s.settings, "btnPrivacy"), settling, &game::SettlingScript::PrivacyPolicy);
  auto& slider = w.create_node("sliderVolume", s.settings).add_component<engine::Slider>();
  settling.slider_vol = slider;
  slider.add_listener([target = engine::Ref<game::SettlingScript>(settling)](float) {
    if (auto* t = target.get()) t->VolumeSlider();
  });

  // info screen
  auto& info = s.info_screen->add_component<game::UIInfoScreen>();
  s.info = &info;
  for (int i = 0; i < 4; ++i) {
    s.info_pages.push_back(&w.create_node("Page" + std::to_string(i), s.info_screen));
    info.info_page.emplace_back(s.info_pages.back());
  }
  engine::Button& next = button(w, *s.info_screen, "btnNext");
  engine::Button& previous = button(w, *s.info_screen, "btnPrevious");
  info.btn_next = next;
  info.btn_previous = previous;
  bind(next, info, &game::UIInfoScreen::NextPage);
  bind(previous, info, &game::UIInfoScreen::PreviousPage);
  bind(button(w, *s.info_screen, "btnClose"), info, &game::UIInfoScreen::Close);

  // play and result screens
  bind(button(w, *s.target_instruction, "btnCloseInstruction"), input,
       &game::UIInputScript::close_TargetInstruction);
  bind(button(w, *s.gameover_screen, "btnRestart"), input, &game::UIInputScript::Restart);
  hub.SpeedCoinArray = {5, 10, 15};
  s.sounds = {s.whack_sound, s.fail_sound, s.win_sound};
}

// The mosquito (hidden by the hub, so its bite logic copies the capacity only at the start tap)
// and the following camera under the camera's parent.
inline void build_player(engine::World& w, LevelScene& s) {
  game::AllObjectInstance& hub = *s.hub;
  s.player = &w.create_node("Mosquito");
  s.player->add_component<engine::CharacterController>().radius = 0.2f;
  s.player->add_component<engine::SphereCollider>().radius = 0.2f;
  s.movement = &s.player->add_component<game::MosquitoMovement>();
  s.movement->ForwardSpeed = 3;
  auto& property = s.player->add_component<game::MosquitoProperty>();
  for (int i = 0; i < 4; ++i) {
    property.FlySuckStong.push_back(1.0f + static_cast<float>(i));
    property.FlyModel.emplace_back(w.create_node("Model" + std::to_string(i), s.player));
  }
  hub.mosquito_property = property;
  s.bite = &s.player->add_component<game::GameOver>();

  scene_fixture::build_camera(w, s);
  s.camera_node->set_local_position({0.0f, 1.0f, -2.0f});
  scene_fixture::set_player(s, *s.player);
}

inline Room build_room(engine::World& w, engine::Node* parent, const std::string& name,
                       const Options& options) {
  Room room;
  room.node = &w.create_node(name, parent);
  room.player_point = &w.create_node("PlayerPoint", room.node);
  room.player_point->set_local_position(options.player_point);
  room.population = &build_population(w, *room.node, options);
  room.obstacles =
      &build_obstacles(w, *room.node, options.obstacles_per_room, options.total_obstacls);
  return room;
}

inline void build_sound_manager(engine::World& w, LevelScene& s) {
  s.sound = &w.create_node("SoundManager").add_component<game::SoundManagerScript>();
}

// The whole level: hub, mosquito and camera, the level environment with its rooms under
// Env_Parent, and the sound manager (a root of its own, placed by sound_at).
inline LevelScene build_level_scene(engine::World& world, const Options& options = {}) {
  LevelScene s;
  world.build([&](engine::World& w) {
    if (options.sound_at == SoundAt::BeforeHub) build_sound_manager(w, s);
    build_hub(w, s, options);
    if (options.sound_at == SoundAt::AfterHub) build_sound_manager(w, s);
    build_player(w, s);

    engine::Node& level_node = w.create_node("Level");
    s.level = &level_node.add_component<game::LevelSettingScript>();
    s.level->txt_level = *s.txt_level;
    s.level->EnvAngle = options.env_angles;
    s.level->Camera_Parent = s.camera_parent;
    s.env_parent = &w.create_node("Env_Parent", &level_node);
    s.level->Env_Parent = s.env_parent;
    for (int r = 0; r < options.rooms; ++r) {
      Room room = build_room(w, s.env_parent, "Room" + std::to_string(r), options);
      room.node->set_local_position({static_cast<float>(r) * 30.0f, 0.0f, 0.0f});
      room.node->set_active(options.rooms_active);
      s.rooms.push_back(room);
    }

    if (options.sound_at == SoundAt::AfterLevel) build_sound_manager(w, s);
    for (auto* source : s.sounds) s.sound->audioObject.emplace_back(source);
  });
  return s;
}

// The hub and one active room without a level environment: the test writes LevelNumber and
// BloodBarCapecity itself, so any level number (0 and below included) reaches the population.
inline LevelScene build_population_scene(engine::World& world, const Options& options = {}) {
  LevelScene s;
  world.build([&](engine::World& w) {
    build_hub(w, s, options);
    build_player(w, s);
    build_sound_manager(w, s);
    s.rooms.push_back(build_room(w, nullptr, "Room", options));
  });
  return s;
}

// The shown children of a node, in order.
inline std::vector<engine::Node*> shown_nodes(const engine::Node& node) {
  std::vector<engine::Node*> out;
  for (engine::Node* child : node.children())
    if (child->active_self()) out.push_back(child);
  return out;
}

// Names of the shown children of a node, in order.
inline std::vector<std::string> shown_children(const engine::Node& node) {
  std::vector<std::string> names;
  for (engine::Node* child : shown_nodes(node)) names.push_back(child->name());
  return names;
}

}  // namespace level_scene
