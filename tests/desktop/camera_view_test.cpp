// What the game's camera shows in the real rooms: the room from inside, never the sky around it,
// even with the mosquito against a wall it flies away from or up in a corner under the ceiling.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/kit/scene_names.h"
#include "content/rooms/room_file.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "game/core/PPS.h"
#include "game/mosquito/MosquitoMovement.h"
#include "offscreen_gl.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"

namespace {

using engine::Vec3;

struct Spot {
  const char* what;
  // In the room's frame, as shares of its half width, height and half depth.
  Vec3 at;
  // The mosquito's heading in the room's frame, degrees about the vertical; its nose up or down.
  float heading;
  float pitch;
};

const Spot kSpots[] = {
    {"flying away from a wall", {0.0f, 0.45f, -0.96f}, 0.0f, 0.0f},
    {"up in a corner under the ceiling", {0.95f, 0.96f, 0.95f}, 225.0f, -30.0f},
};

class CameraView : public offscreen_gl::Fixture, public testing::WithParamInterface<int> {
 protected:
  CameraView() {
    width = 640;
    height = 360;
    world.provide<platform::Device>(&device_);
    content::register_scenes(world);
  }
  ~CameraView() override { world.provide<platform::Device>(nullptr); }

  // Starts a level in the room, steady at a spot with the follow caught up, and draws the 3D view
  // alone (the interface hidden).
  offscreen_gl::Pixels view_from(const Spot& spot) {
    game_test::ResetGameStatics();
    world.random().seed(3);
    world.prefs().set_int(game::PPS::LevelNumber, 2);
    world.prefs().set_int(game::PPS::EnvironmentNumber, GetParam());
    EXPECT_TRUE(world.load_scene_now(content::kGameScene));
    world.run_frames(2);
    const auto* tap = world.find_active(content::names::kTap)->get_component<engine::UiRect>();
    world.input().push(tap->screen_rect().centre(), true);
    world.run_frames(1);
    world.input().push(tap->screen_rect().centre(), false);
    world.run_frames(1);

    engine::Node* env = world.find_active(content::names::kEnvParent);
    engine::Node* room = nullptr;
    for (engine::Node* child : env->children())
      if (child->active_self()) room = child;
    for (const char* part : {"Humans", "Obstacles"}) room->find_child(part)->set_active(false);
    const Vec3 half =
        content::load_room_set(content::assets_dir()).rooms[GetParam()].size * Vec3(0.5f, 1, 0.5f);
    engine::Node* mosquito = game::AllObjectInstance::instance->player.get();
    mosquito->get_component<game::MosquitoMovement>()->instructionSpeeed = 0;
    mosquito->set_position(room->transform_point(spot.at * half));
    mosquito->set_rotation(room->rotation() * engine::euler({spot.pitch, spot.heading, 0.0f}));
    world.run_frames(150);
    world.find_active("Canvas")->set_active(false);
    return draw();
  }

  static int sky_pixels(const offscreen_gl::Pixels& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* c = p.at(x, y);
        if (std::abs(c[0] - 140) < 8 && std::abs(c[1] - 191) < 8 && std::abs(c[2] - 235) < 8) ++n;
      }
    return n;
  }

  platform::HeadlessDevice device_;
  engine::LogCapture quiet_;
};

TEST_P(CameraView, ShowsNoSkyWithTheMosquitoAgainstAWallOrUnderTheCeiling) {
  for (const Spot& spot : kSpots) {
    const offscreen_gl::Pixels p = view_from(spot);
    EXPECT_EQ(gl_error, GL_NO_ERROR);
    EXPECT_EQ(sky_pixels(p), 0) << spot.what;
  }
}

std::vector<int> every_room() {
  std::vector<int> rooms;
  const std::size_t n = content::load_room_set(content::assets_dir()).rooms.size();
  for (std::size_t i = 0; i < n; ++i) rooms.push_back(static_cast<int>(i));
  return rooms;
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, CameraView, testing::ValuesIn(every_room()));

}  // namespace
