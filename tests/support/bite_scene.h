#pragma once

// A small game scene for the bite loop: the shared hub (scene_fixture.h), the mosquito (flight,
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
#include "support/scene_fixture.h"

namespace bite_test {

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

using scene_fixture::Human;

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

class BiteScene : public scene_fixture::Hub {
 public:
  engine::World world;
  platform::HeadlessDevice device;
  SceneSetup setup;

  // the start screen's handlers, on the hub's node
  game::UIInputScript* menu = nullptr;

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
  void BuildNodes(engine::World& w) {
    using engine::Node;
    // The hub comes first: it must be active before everything that reads its instance.
    scene_fixture::build_hub(w, *this);
    menu = &hub_node->add_component<game::UIInputScript>();
    menu->btnVibret = &scene_fixture::widget<engine::Button>(w, *start_screen, "btnVibret");
    hub->SpeedCoinArray = setup.speed_steps;

    scene_fixture::build_camera(w, *this);
    camera_rig->set_position({0.0f, 0.0f, -40.0f});
    camera_node->set_local_position({0.0f, 1.0f, -3.0f});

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

    Node& population = w.create_node("Humans");
    for (const HumanSetup& h : setup.humans) humans.push_back(BuildHuman(w, population, h));

    obstacle = &w.create_node("Obstacle");
    obstacle->set_tag("Obstacls");
    obstacle->set_position(setup.obstacle_position);
    obstacle->add_component<engine::BoxCollider>().size = engine::Vec3{2.0f};

    scene_fixture::set_player(*this, *mosquito);
    hub->mosquito_property = property;
  }

  Human BuildHuman(engine::World& w, engine::Node& population, const HumanSetup& h) {
    scene_fixture::HumanLook look;
    look.clips = h.clips;
    look.variants = {"BodyA"};
    look.skin_trigger = false;
    look.skin_size = engine::Vec3{1.0f};
    Human out = scene_fixture::build_human(w, population, "Human" + std::to_string(h.number), look);
    out.node->set_position(h.position);
    out.blood->human_blood_capacity = h.capacity;
    out.blood->totalBlood = h.capacity;
    out.blood->human_no = h.number;
    out.animation->isSitting = h.sitting;
    out.animation->isWalking = h.walking;
    out.animation->isSleeping = h.sleeping;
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
