#pragma once

// The parts every scene of the game tests shares, each built in one place: the game hub with every
// field it touches bound (the hub root holding the canvas with the five panels, the play screen's
// display, the effects and the sounds), the following camera as a root of its own, and a human in
// the layout the game relies on. A new screen, hub field or human part is added here once. Panels
// fill the screen and small widgets sit in a corner, so that a press in the middle of the screen
// lands on the steering area.

#include <memory>
#include <string>
#include <utility>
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
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/humans/FaceCameraPosition.h"
#include "game/humans/HumanAnimationScript.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/humans/RandomBodyScript.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/PlayerRotateCollider.h"

namespace scene_fixture {

struct Hub {
  // hub
  engine::Node* hub_node = nullptr;
  game::AllObjectInstance* hub = nullptr;

  // panels
  engine::Node* canvas = nullptr;
  engine::Node* start_screen = nullptr;
  engine::Node* game_screen = nullptr;
  engine::Node* gameover_screen = nullptr;
  engine::Node* skin_screen = nullptr;
  engine::Node* info_screen = nullptr;

  // play screen
  engine::DragArea* drag_area = nullptr;
  engine::Slider* blood_bar = nullptr;
  engine::Text* warning = nullptr;
  engine::Text* level_text = nullptr;
  engine::Image* human_bar = nullptr;
  engine::Node* human_bar_holder = nullptr;
  engine::Image* blood_cross = nullptr;
  engine::Node* control_instruction = nullptr;
  engine::Node* target_instruction = nullptr;
  engine::Node* target_grid = nullptr;

  // start screen
  engine::Button* speed_button = nullptr;
  engine::Text* speed_level_text = nullptr;
  engine::Text* speed_coin_text = nullptr;

  // effects and sounds
  engine::Node* hand = nullptr;
  engine::Node* mos_blood = nullptr;
  engine::Node* over_cam = nullptr;
  engine::AudioSource* whack_sound = nullptr;
  engine::AudioSource* fail_sound = nullptr;
  engine::AudioSource* win_sound = nullptr;

  // camera: camera_parent > camera_rig (the follower) > camera_node
  engine::Node* camera_parent = nullptr;
  engine::Node* camera_rig = nullptr;
  game::CameraFollower* follower = nullptr;
  engine::Node* camera_node = nullptr;
  engine::Camera* camera = nullptr;
  game::CameraShake* shake = nullptr;
};

inline engine::Node& panel(engine::World& w, engine::Node& parent, const std::string& name) {
  engine::Node& n = w.create_node(name, &parent);
  n.add_component<engine::UiRect>().stretch();
  return n;
}

inline engine::Node& corner_node(engine::World& w, engine::Node& parent, const std::string& name) {
  engine::Node& n = w.create_node(name, &parent);
  n.add_component<engine::UiRect>().at(engine::Vec2{0.0f}, engine::Vec2{10.0f}, engine::Vec2{20.0f},
                                       engine::Vec2{0.0f});
  return n;
}

// A widget kept in a corner of its parent.
template <class T>
T& widget(engine::World& w, engine::Node& parent, const std::string& name) {
  return corner_node(w, parent, name).add_component<T>();
}

// Builds the hub root with its panels, display, effects and sounds. Call it first in a scene
// builder: the hub must become active before everything that reads its instance.
inline void build_hub(engine::World& w, Hub& h, int target_icons = 8) {
  h.hub_node = &w.create_node("GameHub");
  game::AllObjectInstance& hub = h.hub_node->add_component<game::AllObjectInstance>();
  h.hub = &hub;

  h.canvas = &w.create_node("Canvas", h.hub_node);
  h.canvas->add_component<engine::Canvas>();
  h.start_screen = &panel(w, *h.canvas, "CanvStart");
  h.game_screen = &panel(w, *h.canvas, "CanvGame");
  h.gameover_screen = &panel(w, *h.canvas, "CanvGameover");
  h.skin_screen = &panel(w, *h.canvas, "CanvSkin");
  h.info_screen = &panel(w, *h.canvas, "CanvInfo");
  hub.start_screen = h.start_screen;
  hub.game_screen = h.game_screen;
  hub.gameover_screen = h.gameover_screen;
  hub.skin_screen = h.skin_screen;
  hub.info_screen = h.info_screen;

  // play screen
  engine::Node& steering = panel(w, *h.game_screen, "DragArea");
  h.drag_area = &steering.add_component<engine::DragArea>();
  steering.add_component<game::PlayerRotateCollider>();
  hub.DragCollider = h.drag_area;
  h.blood_bar = &widget<engine::Slider>(w, *h.game_screen, "BloodBar");
  hub.BloodBar = h.blood_bar;
  h.warning = &widget<engine::Text>(w, *h.game_screen, "txt_warning");
  hub.txt_smeshWarrning = h.warning;
  h.level_text = &widget<engine::Text>(w, *h.game_screen, "txt_level");
  hub.txt_ScreenLevel = h.level_text;
  h.human_bar_holder = &corner_node(w, *h.game_screen, "HumanBloodBarHolder");
  hub.GO_HumanBloodBar = h.human_bar_holder;
  h.human_bar = &widget<engine::Image>(w, *h.human_bar_holder, "HumanBloodBar");
  hub.HumanBloodBar = h.human_bar;
  h.blood_cross = &widget<engine::Image>(w, *h.game_screen, "BloodCross");
  hub.BloodCrossFill = h.blood_cross;
  h.control_instruction = &panel(w, *h.game_screen, "ControlInstruction");
  hub.Control_Instruction = h.control_instruction;
  h.target_instruction = &panel(w, *h.game_screen, "TargetInstruction");
  hub.target_instru = h.target_instruction;
  h.target_grid = &corner_node(w, *h.game_screen, "TargetGrid");
  hub.TargetGrid = h.target_grid;
  for (int i = 0; i < target_icons; ++i)
    widget<engine::Image>(w, *h.target_grid, "Target" + std::to_string(i));

  // start screen
  engine::Node& speed = corner_node(w, *h.start_screen, "btnSpeedUp");
  speed.add_component<engine::Image>();
  h.speed_button = &speed.add_component<engine::Button>();
  hub.btn_speedUp = h.speed_button;
  h.speed_level_text = &widget<engine::Text>(w, speed, "txt_level");
  hub.txt_levelspeedup = h.speed_level_text;
  h.speed_coin_text = &widget<engine::Text>(w, speed, "txt_coin");
  hub.txt_speedupCoin = h.speed_coin_text;
  hub.url_privacypolicy = "https://example.com/privacy";

  // effects and sounds
  engine::Node& effects = w.create_node("Effects", h.hub_node);
  h.hand = &w.create_node("Smesh3DHand", &effects);
  hub.Smesh3DHand = h.hand;
  h.mos_blood = &w.create_node("Mos_blood", &effects);
  hub.Mos_blood = h.mos_blood;
  h.over_cam = &w.create_node("over_cam", &effects);
  hub.over_cam = h.over_cam;
  h.whack_sound = &w.create_node("WhackSound", &effects).add_component<engine::AudioSource>();
  hub.WhacedSound = h.whack_sound;
  h.fail_sound = &w.create_node("FailSound", &effects).add_component<engine::AudioSource>();
  hub.FailSound = h.fail_sound;
  h.win_sound = &w.create_node("WinSound", &effects).add_component<engine::AudioSource>();
  hub.WinSound = h.win_sound;
}

// The following camera as a root of its own, placed among the roots by the caller.
inline void build_camera(engine::World& w, Hub& h) {
  h.camera_parent = &w.create_node("CameraParent");
  h.camera_rig = &w.create_node("CameraFollow", h.camera_parent);
  h.follower = &h.camera_rig->add_component<game::CameraFollower>();
  h.hub->cam_follower = h.follower;
  h.camera_node = &w.create_node("MainCamera", h.camera_rig);
  h.camera = &h.camera_node->add_component<engine::Camera>();
  h.hub->camera_Main = h.camera;
  h.shake = &h.camera_node->add_component<game::CameraShake>();
  h.hub->camShake = h.shake;
}

// The mosquito the hub hides and shows, and the camera follows.
inline void set_player(Hub& h, engine::Node& mosquito) {
  h.hub->player = &mosquito;
  if (h.follower) h.follower->Target = &mosquito;
}

// The hub with a mosquito that only flies, for tests of the screens.
struct ScreensHub : Hub {
  engine::Node* player = nullptr;
  game::MosquitoMovement* movement = nullptr;
};

inline ScreensHub make_hub(engine::World& w) {
  ScreensHub h;
  build_hub(w, h);
  h.player = &w.create_node("Mosquito");
  h.player->add_component<engine::CharacterController>();
  h.movement = &h.player->add_component<game::MosquitoMovement>();
  build_camera(w, h);
  set_player(h, *h.player);
  h.hub->SpeedCoinArray = {5, 10};
  return h;
}

inline engine::ClipRef make_clip(const std::string& name, float length) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// What the scenes choose about a human's build.
struct HumanLook {
  // Idle clips first; the last entry is the smash clip.
  std::vector<std::pair<std::string, float>> clips{
      {"Idle", 2.0f}, {"Death", 1.5f}, {"M_SleepingFall", 1.5f}, {"Smash", 1.0f}};
  // The body variants; the skeleton comes after them, so it is never drawn at first.
  std::vector<std::string> variants{"BodyA", "BodyB"};
  bool skin_trigger = true;
  engine::Vec3 skin_size{0.6f, 1.8f, 0.4f};
};

struct Human {
  engine::Node* node = nullptr;
  game::HumanAnimationScript* animation = nullptr;
  game::HumanBloodCapacity* blood = nullptr;
  engine::ClipPlayer* clips = nullptr;
  engine::Node* body = nullptr;  // child 0, the body variants
  engine::Node* body_variant = nullptr;
  engine::Node* skeleton = nullptr;
  engine::Node* target = nullptr;
  engine::TargetMarker* marker = nullptr;
  engine::Node* skin = nullptr;
  engine::BoxCollider* skin_collider = nullptr;
  engine::Ref<engine::Node> face_camera;
  engine::Node* head = nullptr;  // TargetParent
};

// One human in the layout the game relies on: child 0 holds the body variants (the skeleton
// last), then "TargetHuman", "SkinCollider" (tagged "skin"), "FaceCamera" and the head.
inline Human build_human(engine::World& w, engine::Node& parent, const std::string& name,
                         const HumanLook& look = {}) {
  Human out;
  out.node = &w.create_node(name, &parent);
  out.clips = &out.node->add_component<engine::ClipPlayer>();
  out.animation = &out.node->add_component<game::HumanAnimationScript>();
  out.blood = &out.node->add_component<game::HumanBloodCapacity>();
  for (const auto& [clip_name, length] : look.clips) {
    auto clip = make_clip(clip_name, length);
    out.clips->add_clip(clip);
    out.animation->clips_ani.push_back(clip);
  }

  out.body = &w.create_node("Body", out.node);
  auto& bodies = out.body->add_component<game::RandomBodyScript>();
  for (const std::string& variant : look.variants) {
    engine::Node& v = w.create_node(variant, out.body);
    if (!out.body_variant) out.body_variant = &v;
    bodies.Body.emplace_back(v);
  }
  out.skeleton = &w.create_node("man-skeleton", out.body);
  bodies.Body.emplace_back(out.skeleton);

  out.target = &w.create_node("TargetHuman", out.node);
  out.marker = &out.target->add_component<engine::TargetMarker>();

  out.skin = &w.create_node("SkinCollider", out.node);
  out.skin->set_tag("skin");
  out.skin->set_local_position({0.0f, 1.0f, 0.0f});
  out.skin_collider = &out.skin->add_component<engine::BoxCollider>();
  out.skin_collider->is_trigger = look.skin_trigger;
  out.skin_collider->size = look.skin_size;

  engine::Node& face = w.create_node("FaceCamera", out.node);
  face.set_local_position({0.0f, 0.5f, 0.3f});
  face.add_component<game::FaceCameraPosition>();
  out.face_camera = &face;

  out.head = &w.create_node("Head", out.node);
  out.head->set_local_position({0.0f, 1.7f, 0.0f});
  out.animation->TargetParent = out.head;
  return out;
}

}  // namespace scene_fixture
