#pragma once

// A small game scene for the bite loop: the hub with every field bound, the mosquito (flight,
// bite logic, skins, character controller, trigger sphere), humans laid out as the game lays them
// out, and one obstacle, all driven by the real frame loop. Header-only; any game test may use it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/CameraShake.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/humans/FaceCameraPosition.h"
#include "game/humans/HumanAnimationScript.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/humans/LookAtCamera.h"
#include "game/humans/RandomBodyScript.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/MosquitoProperty.h"
#include "game/mosquito/PlayerRotateCollider.h"
#include "game/screens/UIGameover.h"
#include "game/screens/UIInputScript.h"
#include "game/services/AdsManagerScript.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"

namespace bite_test {

inline engine::ClipRef MakeClip(const std::string& name, float length) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// What a test chooses about one human before the scene is built.
struct HumanSetup {
  float capacity = 4.0f;
  int number = 1;
  engine::Vec3 position{0.0f};
  // Idle clips first; the last entry is the smash clip.
  std::vector<std::pair<std::string, float>> clips{
      {"Idle", 1.0f}, {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}};
  bool sitting = false;
  bool walking = false;
  bool sleeping = false;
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

// What a test chooses about the scene before it is built.
struct SceneSetup {
  int level = 1;
  int capacity = 8;
  int coins = 500;
  std::vector<HumanSetup> humans{HumanSetup{4.0f, 1, {10.0f, 0.0f, 0.0f}},
                                 HumanSetup{4.0f, 2, {-10.0f, 0.0f, 0.0f}}};
  std::vector<float> strengths{1.0f, 2.0f};
  std::vector<int> speed_steps{10, 20, 30};
  float smash_time = 5.0f;
  float warning_time = 3.0f;
  int forward_speed = 4;
  engine::Vec3 obstacle_position{0.0f, 0.0f, 30.0f};
  engine::Vec3 mosquito_position{0.0f, 0.0f, -30.0f};
  // Writes level, capacity and coins into the store as the level environment would.
  bool write_progress = true;
};

class BiteScene {
 public:
  engine::World world;
  platform::HeadlessDevice device;
  SceneSetup setup;

  // hub and interface
  engine::Node* hub_node = nullptr;
  game::AllObjectInstance* hub = nullptr;
  game::UIInputScript* menu = nullptr;
  engine::Node* start_screen = nullptr;
  engine::Node* game_screen = nullptr;
  engine::Node* gameover_screen = nullptr;
  engine::Node* skin_screen = nullptr;
  engine::Node* info_screen = nullptr;
  engine::Slider* blood_bar = nullptr;
  engine::Text* warning = nullptr;
  engine::Text* level_text = nullptr;
  engine::Text* speed_level_text = nullptr;
  engine::Text* speed_coin_text = nullptr;
  engine::Image* blood_cross = nullptr;
  engine::Image* human_bar = nullptr;
  engine::Node* human_bar_holder = nullptr;
  engine::Node* control_instruction = nullptr;
  engine::Node* target_instruction = nullptr;
  engine::Node* target_grid = nullptr;
  engine::Node* hand = nullptr;
  engine::Node* mos_blood = nullptr;
  engine::Node* over_cam = nullptr;
  engine::DragArea* drag_area = nullptr;
  engine::Button* speed_button = nullptr;
  engine::AudioSource* whack_sound = nullptr;

  // camera
  engine::Node* camera_rig = nullptr;
  game::CameraFollower* follower = nullptr;
  engine::Node* camera_node = nullptr;
  engine::Camera* camera = nullptr;
  game::CameraShake* shake = nullptr;

  // mosquito
  engine::Node* mosquito = nullptr;
  game::MosquitoMovement* movement = nullptr;
  game::GameOver* game_over = nullptr;
  game::MosquitoProperty* property = nullptr;
  engine::CharacterController* controller = nullptr;
  std::vector<engine::Node*> models;
  std::vector<engine::Animator*> animators;

  std::vector<Human> humans;
  engine::Node* obstacle = nullptr;

  // Statics outlive scenes and worlds; every scene starts from a fresh game.
  static void ResetStatics() { game_test::ResetGameStatics(); }

  BiteScene() { ResetStatics(); }

  // Builds the scene in the order the game activates it: hub first, then the rest.
  void Build() {
    world.provide<platform::Device>(&device);
    auto& prefs = world.prefs();
    if (setup.write_progress) {
      prefs.set_int(game::PPS::LevelNumber, setup.level);
      prefs.set_int(game::PPS::BloodBarCapecity, setup.capacity);
      prefs.set_int(game::PPS::TotalRewardCoin, setup.coins);
      prefs.save();
    }
    world.build([&](engine::World& w) { BuildNodes(w); });
  }

  // The start screen's tap: mosquito shown, play panel, following camera on.
  void Tap() { menu->Tap(); }

  void Frames(int n) { world.run_frames(n); }

  // Runs frames until cond holds; returns the number run (limit + 1 when it never held).
  template <class Cond>
  int FramesUntil(Cond cond, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      world.run_frames(1);
      if (cond()) return i;
    }
    return limit + 1;
  }

  // Puts the mosquito's trigger on a place; the contact changes at the next physics step.
  void MoveMosquitoTo(const engine::Vec3& p) { mosquito->set_position(p); }
  void MoveMosquitoAway() { MoveMosquitoTo(setup.mosquito_position); }
  void TouchHuman(std::size_t i) { MoveMosquitoTo(humans[i].skin->position()); }
  void TouchObstacle() { MoveMosquitoTo(obstacle->position()); }
  // Flies into the obstacle and away again, times times, a few frames each way.
  void HitObstacle(int times) {
    for (int hit = 0; hit < times; ++hit) {
      TouchObstacle();
      world.run_frames(3);
      MoveMosquitoAway();
      world.run_frames(3);
    }
  }

  // The stored sucked total of human human_no.
  float Sucked(int human_no) {
    return world.prefs().get_float(game::PPS::HumanNumber + std::to_string(human_no));
  }

  // Presses the pointer on the steering area, moves it by the given pixels per frame for frames
  // frames, and releases it.
  void Drag(engine::Vec2 per_frame, int frames) {
    engine::Vec2 p{640.0f, 360.0f};
    world.input().push(p, true);
    world.run_frames(1);
    for (int i = 0; i < frames; ++i) {
      p += per_frame;
      world.input().push(p, true);
      world.run_frames(1);
    }
    world.input().push(p, false);
    world.run_frames(1);
  }

 private:
  static engine::Node& Panel(engine::World& w, engine::Node& canvas, const std::string& name) {
    engine::Node& n = w.create_node(name, &canvas);
    n.add_component<engine::UiRect>().stretch();
    return n;
  }

  template <class T>
  static T& Widget(engine::World& w, engine::Node& parent, const std::string& name) {
    engine::Node& n = w.create_node(name, &parent);
    // Kept in a corner so that a press in the middle of the screen lands on the steering area.
    n.add_component<engine::UiRect>().at(engine::Vec2{0.0f}, engine::Vec2{10.0f},
                                         engine::Vec2{20.0f}, engine::Vec2{0.0f});
    return n.add_component<T>();
  }

  void BuildNodes(engine::World& w) {
    using engine::Node;
    // The hub comes first: it must be active before everything that reads its instance.
    hub_node = &w.create_node("GameManager");
    hub = &hub_node->add_component<game::AllObjectInstance>();
    menu = &hub_node->add_component<game::UIInputScript>();

    Node& canvas = w.create_node("Canvas");
    canvas.add_component<engine::Canvas>();
    start_screen = &Panel(w, canvas, "CanvStart");
    game_screen = &Panel(w, canvas, "CanvGame");
    gameover_screen = &Panel(w, canvas, "CanvGameover");
    skin_screen = &Panel(w, canvas, "CanvSkin");
    info_screen = &Panel(w, canvas, "CanvInfo");

    Node& steering = w.create_node("DragArea", game_screen);
    steering.add_component<engine::UiRect>().stretch();
    drag_area = &steering.add_component<engine::DragArea>();
    steering.add_component<game::PlayerRotateCollider>();

    blood_bar = &Widget<engine::Slider>(w, *game_screen, "BloodBar");
    warning = &Widget<engine::Text>(w, *game_screen, "txt_warning");
    level_text = &Widget<engine::Text>(w, *game_screen, "txt_level");
    human_bar_holder = &w.create_node("HumanBloodBarHolder", game_screen);
    human_bar_holder->add_component<engine::UiRect>().at(engine::Vec2{0.0f}, engine::Vec2{10.0f},
                                                         engine::Vec2{20.0f}, engine::Vec2{0.0f});
    human_bar = &Widget<engine::Image>(w, *human_bar_holder, "HumanBloodBar");
    blood_cross = &Widget<engine::Image>(w, *game_screen, "BloodCross");
    control_instruction = &Panel(w, *game_screen, "ControlInstruction");
    target_instruction = &Panel(w, *game_screen, "TargetInstruction");
    target_grid = &w.create_node("TargetGrid", game_screen);
    target_grid->add_component<engine::UiRect>().at(engine::Vec2{0.0f}, engine::Vec2{10.0f},
                                                    engine::Vec2{20.0f}, engine::Vec2{0.0f});
    for (int i = 0; i < 8; ++i)
      Widget<engine::Image>(w, *target_grid, "Target" + std::to_string(i));

    speed_button = &Widget<engine::Button>(w, *start_screen, "btn_speedUp");
    speed_level_text = &Widget<engine::Text>(w, speed_button->node(), "txt_level");
    speed_coin_text = &Widget<engine::Text>(w, speed_button->node(), "txt_coin");
    menu->btnVibret = &Widget<engine::Button>(w, *start_screen, "btnVibret");

    camera_rig = &w.create_node("CameraRig");
    camera_rig->set_position({0.0f, 0.0f, -40.0f});
    follower = &camera_rig->add_component<game::CameraFollower>();
    camera_node = &w.create_node("MainCamera", camera_rig);
    camera_node->set_local_position({0.0f, 1.0f, -3.0f});
    camera = &camera_node->add_component<engine::Camera>();
    shake = &camera_node->add_component<game::CameraShake>();

    Node& effects = w.create_node("Effects");
    hand = &w.create_node("Smesh3DHand", &effects);
    mos_blood = &w.create_node("Mos_blood", &effects);
    over_cam = &w.create_node("over_cam", &effects);
    whack_sound = &w.create_node("WhackSound", &effects).add_component<engine::AudioSource>();
    auto& fail_sound = w.create_node("FailSound", &effects).add_component<engine::AudioSource>();
    auto& win_sound = w.create_node("WinSound", &effects).add_component<engine::AudioSource>();

    mosquito = &w.create_node("Mosquito");
    mosquito->set_position(setup.mosquito_position);
    controller = &mosquito->add_component<engine::CharacterController>();
    controller->radius = 0.2f;
    controller->height = 0.4f;
    auto& sphere = mosquito->add_component<engine::SphereCollider>();
    sphere.is_trigger = true;
    sphere.radius = 0.5f;
    movement = &mosquito->add_component<game::MosquitoMovement>();
    movement->ForwardSpeed = setup.forward_speed;
    game_over = &mosquito->add_component<game::GameOver>();
    game_over->SmeshTime = setup.smash_time;
    game_over->SmeshTimeWarrning = setup.warning_time;
    property = &mosquito->add_component<game::MosquitoProperty>();
    property->FlySuckStong = setup.strengths;
    for (std::size_t i = 0; i < setup.strengths.size(); ++i) {
      Node& model = w.create_node("Model" + std::to_string(i), mosquito);
      models.push_back(&model);
      animators.push_back(&model.add_component<engine::Animator>());
      property->FlyModel.emplace_back(&model);
    }
    follower->Target = mosquito;

    Node& population = w.create_node("Humans");
    for (const HumanSetup& h : setup.humans) humans.push_back(BuildHuman(w, population, h));

    obstacle = &w.create_node("Obstacle");
    obstacle->set_tag("Obstacls");
    obstacle->set_position(setup.obstacle_position);
    obstacle->add_component<engine::BoxCollider>().size = engine::Vec3{2.0f};

    hub->player = mosquito;
    hub->start_screen = start_screen;
    hub->game_screen = game_screen;
    hub->gameover_screen = gameover_screen;
    hub->skin_screen = skin_screen;
    hub->info_screen = info_screen;
    hub->cam_follower = follower;
    hub->BloodBar = blood_bar;
    hub->Smesh3DHand = hand;
    hub->txt_smeshWarrning = warning;
    hub->mosquito_property = property;
    hub->over_cam = over_cam;
    hub->Mos_blood = mos_blood;
    hub->TargetGrid = target_grid;
    hub->txt_ScreenLevel = level_text;
    hub->txt_levelspeedup = speed_level_text;
    hub->txt_speedupCoin = speed_coin_text;
    hub->camShake = shake;
    hub->SpeedCoinArray = setup.speed_steps;
    hub->WhacedSound = whack_sound;
    hub->FailSound = &fail_sound;
    hub->WinSound = &win_sound;
    hub->camera_Main = camera;
    hub->BloodCrossFill = blood_cross;
    hub->Control_Instruction = control_instruction;
    hub->HumanBloodBar = human_bar;
    hub->GO_HumanBloodBar = human_bar_holder;
    hub->target_instru = target_instruction;
    hub->DragCollider = drag_area;
    hub->btn_speedUp = speed_button;
  }

  Human BuildHuman(engine::World& w, engine::Node& population, const HumanSetup& h) {
    Human out;
    out.node = &w.create_node("Human" + std::to_string(h.number), &population);
    out.node->set_position(h.position);
    out.clips = &out.node->add_component<engine::ClipPlayer>();
    out.animation = &out.node->add_component<game::HumanAnimationScript>();
    out.blood = &out.node->add_component<game::HumanBloodCapacity>();
    out.blood->human_blood_capacity = h.capacity;
    out.blood->totalBlood = h.capacity;
    out.blood->human_no = h.number;
    for (const auto& [name, length] : h.clips) {
      auto clip = MakeClip(name, length);
      out.clips->add_clip(clip);
      out.animation->clips_ani.push_back(clip);
    }
    out.animation->isSitting = h.sitting;
    out.animation->isWalking = h.walking;
    out.animation->isSleeping = h.sleeping;

    out.body = &w.create_node("Body", out.node);
    auto& bodies = out.body->add_component<game::RandomBodyScript>();
    out.body_variant = &w.create_node("BodyA", out.body);
    out.skeleton = &w.create_node("man-skeleton", out.body);
    bodies.Body = {out.body_variant, out.skeleton};

    out.head = &w.create_node("Head", out.node);
    out.head->set_local_position({0.0f, 1.7f, 0.0f});
    out.animation->TargetParent = out.head;

    out.target = &w.create_node("TargetHuman", out.node);
    out.marker = &out.target->add_component<engine::TargetMarker>();

    out.skin = &w.create_node("SkinCollider", out.node);
    out.skin->set_tag("skin");
    out.skin->set_local_position({0.0f, 1.0f, 0.0f});
    out.skin_collider = &out.skin->add_component<engine::BoxCollider>();

    engine::Node& face = w.create_node("FaceCamera", out.node);
    face.set_local_position({0.0f, 0.5f, 0.3f});
    face.add_component<game::FaceCameraPosition>();
    out.face_camera = &face;
    return out;
  }
};

// Base fixture: a fresh scene per test, with the statics reset.
class BiteSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { BiteScene::ResetStatics(); }
  std::unique_ptr<BiteScene> scene = std::make_unique<BiteScene>();
};

}  // namespace bite_test
