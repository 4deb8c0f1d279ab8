// Plays one scripted moment of a level in a window and writes the given frame of it as PNG:
//   moment_shots WxH MOMENT FRAME OUT.png
// MOMENT: bite, hit, smash, drained, win. FRAME counts from the moment's start (the touch).

#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

#include "content/kit/scene_names.h"
#include "content/scenes/scenes.h"
#include "desktop/window/desktop_host.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/mosquito/MosquitoMovement.h"

namespace {

game::AllObjectInstance& hub() { return *game::AllObjectInstance::instance; }

engine::Node* first_tagged(engine::World& w, const std::string& tag) {
  for (engine::Collider* c : w.components_of_type<engine::Collider>())
    if (c->node().tag() == tag && c->active_and_enabled()) return &c->node();
  return nullptr;
}

// Puts the mosquito just short of a point, facing it along d, with the camera behind it.
void approach(engine::World& w, const engine::Vec3& target, float short_of, engine::Vec3 d) {
  engine::Node& m = *hub().player;
  d.y = 0.0f;
  d = glm::length(d) > 1e-3f ? glm::normalize(d) : engine::Vec3{0.0f, 0.0f, 1.0f};
  m.set_position(target - d * short_of);
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  m.set_local_euler({0.0f, yaw, 0.0f});
  if (engine::Node* follow = w.find_active("CameraFollow")) {
    follow->set_position(m.position());
    follow->set_rotation(engine::look_rotation(d));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0, shot = 0;
  const std::set<std::string> moments{"bite", "hit", "smash", "drained", "win"};
  if (argc < 5 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || !moments.count(argv[2]) ||
      std::sscanf(argv[3], "%d", &shot) != 1 || shot < 0) {
    std::cerr << "usage: moment_shots WxH bite|hit|smash|drained|win FRAME OUT.png\n";
    return 2;
  }
  const std::string moment = argv[2];
  engine::World world;
  world.random().seed(3);
  content::register_scenes(world);
  world.prefs().set_int(game::PPS::LevelNumber, 2);
  world.prefs().set_int(game::PPS::BloodBarX, 2);
  world.prefs().set_int(game::PPS::BloodBarCapecity, 16);
  world.prefs().set_int(game::PPS::TotalRewardCoin, 500);
  world.load_scene(content::kGameScene);
  const int begin = 130;  // frames of play before the moment, past the call to action
  int frame = 0;
  engine::Node* skin = nullptr;
  desktop::Options options;
  options.width = width;
  options.height = height;
  options.frames = begin + shot + 1;
  options.screenshot = argv[4];
  options.online = false;
  options.frame_dt = [] { return 1.0f / 60.0f; };
  options.finished = [&] {
    ++frame;
    if (frame == 3)
      if (engine::Node* n = world.find_active(content::names::kTap))
        if (auto* b = n->get_component<engine::Button>()) b->click();
    if (frame == begin) {
      if (moment == "hit") {
        if (engine::Node* obstacle = first_tagged(world, "Obstacls")) {
          const engine::Vec3 at =
              obstacle->get_component<engine::Collider>()->closest_point(hub().player->position());
          approach(world, at, 0.12f, at - hub().player->position());
        }
      } else {
        skin = first_tagged(world, "skin");
        if (moment == "win") hub().BloodBar->set_value(hub().BloodBar->max - 0.05f);
        auto* blood = skin ? skin->parent()->get_component<game::HumanBloodCapacity>() : nullptr;
        if (blood && (moment == "bite" || moment == "smash"))
          blood->human_blood_capacity = 1000.0f;  // a human that cannot run dry
        if (blood && moment == "drained") blood->human_blood_capacity = 0.1f;
        // From in front of the human, so its face is seen.
        if (skin) {
          const engine::Vec3 front = skin->parent()->forward();
          const engine::Node* head = skin->parent()->find_descendant("Neck");
          const engine::Vec3 near = (head ? head->position() : skin->position()) + front * 2.0f;
          const engine::Vec3 at = skin->get_component<engine::Collider>()->closest_point(near);
          approach(world, at, 0.1f, -front);
        }
      }
    }
    // A drained human is watched where it falls: the mosquito hovers once it has let go.
    if (moment == "drained" && skin && frame > begin + 5)
      if (auto* movement = hub().player->get_component<game::MosquitoMovement>())
        movement->instructionSpeeed = 0;
    return false;
  };
  return desktop::run(world, options);
}
