// The viewing camera never leaves the room: flights along every wall, into and out of every
// corner, up under the ceiling and down to the floor of every room keep it inside, with room for
// its near plane.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/rooms/room_file.h"
#include "engine/scene/camera.h"
#include "engine/store/prefs.h"
#include "game/mosquito/CameraInRoom.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using engine::Vec3;

constexpr float kDegrees = 57.29578f;
// The camera's near plane reaches this far from its eye.
constexpr float kNearReach = 0.06f;

std::vector<int> every_room() {
  std::vector<int> rooms;
  const content::RoomSet set = content::load_room_set(content::assets_dir());
  for (std::size_t i = 0; i < set.rooms.size(); ++i) rooms.push_back(static_cast<int>(i));
  return rooms;
}

class CameraInRoom : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const content::RoomSet set = content::load_room_set(content::assets_dir());
    plan_ = set.rooms[static_cast<std::size_t>(GetParam())];
    g_.world.prefs().set_int(game::PPS::LevelNumber, 2);
    g_.world.prefs().set_int(game::PPS::EnvironmentNumber, GetParam());
    ASSERT_TRUE(g_.world.load_scene_now(content::kGameScene));
    g_.world.run_frames(2);
    ASSERT_TRUE(g_.tap(content::names::kTap));
    room_ = pilot::active_room(g_.world);
    ASSERT_NE(room_, nullptr);
    // Nothing but the shell: no furniture to stop the flight short of a wall, no human to land
    // on, no obstacle to end it.
    for (const char* part : {"Furniture", "Humans", "Obstacles"})
      room_->find_child(part)->set_active(false);
    mosquito_ = game::AllObjectInstance::instance->player.get();
    eye_ = &g_.world.main_camera()->node();
  }

  // Flies towards a point of the room (its own frame) until the mosquito is there or stops
  // getting nearer; checks the camera every frame on the way.
  void fly_to(Vec3 local, const std::string& leg) {
    if (HasFailure()) return;
    const Vec3 aim = room_->transform_point(local);
    float best = 1e9f;
    int stalled = 0;
    for (int frame = 0; frame < 60 * 30 && stalled < 30; ++frame) {
      const Vec3 d = aim - mosquito_->position();
      const float distance = glm::length(d);
      if (distance < 0.1f) return;
      if (distance < best - 1e-3f) {
        best = distance;
        stalled = 0;
      } else {
        ++stalled;
      }
      const float yaw = std::atan2(d.x, d.z) * kDegrees;
      const float pitch =
          std::clamp(-std::atan2(d.y, std::hypot(d.x, d.z)) * kDegrees, -30.0f, 30.0f);
      mosquito_->set_local_euler({pitch, yaw, 0.0f});
      g_.world.run_frames(1);
      expect_camera_inside(leg);
      if (HasFailure()) return;
    }
  }

  void expect_camera_inside(const std::string& leg) {
    const Vec3 eye = room_->inverse_transform_point(eye_->position());
    const Vec3 lo{-plan_.size.x * 0.5f, 0.0f, -plan_.size.z * 0.5f};
    const Vec3 hi{plan_.size.x * 0.5f, plan_.size.y, plan_.size.z * 0.5f};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(eye[axis], lo[axis] + kNearReach) << leg << ", axis " << axis;
      EXPECT_LE(eye[axis], hi[axis] - kNearReach) << leg << ", axis " << axis;
    }
  }

  GameWorld g_{5};
  engine::LogCapture quiet_;
  content::RoomPlan plan_;
  engine::Node* room_ = nullptr;
  engine::Node* mosquito_ = nullptr;
  engine::Node* eye_ = nullptr;
};

TEST_P(CameraInRoom, AFlightAlongEveryWallIntoEveryCornerAndUpToTheCeilingKeepsTheCameraInside) {
  const float x = plan_.size.x * 0.5f - 0.1f, z = plan_.size.z * 0.5f - 0.1f;
  const float y = plan_.player_point.y, top = plan_.size.y - 0.1f;
  const Vec3 centre{0.0f, y, 0.0f};
  // Along the four walls, from corner to corner, turning in each.
  const Vec3 corners[] = {{-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {-x, y, -z}};
  for (const Vec3& corner : corners) fly_to(corner, "along a wall to a corner");
  // Straight into each corner and each wall, and away from it again: the camera trails behind.
  for (const Vec3& corner : corners) {
    fly_to(corner, "into a corner");
    fly_to(centre, "out of a corner");
  }
  for (const Vec3& wall :
       {Vec3{x, y, 0.0f}, Vec3{-x, y, 0.0f}, Vec3{0.0f, y, z}, Vec3{0.0f, y, -z}}) {
    fly_to(wall, "into a wall");
    fly_to(centre, "away from a wall");
  }
  // Up under the ceiling and along it, then down to the floor and along it.
  fly_to({0.0f, top, 2.0f}, "up to the ceiling");
  fly_to({-x, top, -z}, "along the ceiling into a corner");
  fly_to({0.0f, top, 0.0f}, "out of a corner under the ceiling");
  fly_to({0.0f, 0.1f, 2.5f}, "down to the floor");
  fly_to({x, 0.1f, -z}, "along the floor into a corner");
  fly_to(centre, "up from the floor");
}

// Far from every surface nothing moves the camera from its place behind the mosquito, in each
// quarter of the room alike: the room's inside reaches from one wall to the other on every axis.
TEST_P(CameraInRoom, InTheOpenMiddleOfEachQuarterOfTheRoomTheCameraKeepsItsRestPlace) {
  const engine::Node* boom = eye_->parent();
  const auto* in_room = boom->get_component<game::CameraInRoom>();
  ASSERT_NE(in_room, nullptr);
  const float x = plan_.size.x * 0.25f, z = plan_.size.z * 0.25f, y = plan_.player_point.y;
  const Vec3 centre{0.0f, y, 0.0f};
  for (const Vec3& quarter : {Vec3{-x, y, -z}, Vec3{x, y, -z}, Vec3{x, y, z}, Vec3{-x, y, z}}) {
    const std::string leg =
        "in the quarter at " + std::to_string(quarter.x) + ", " + std::to_string(quarter.z);
    fly_to(quarter, leg);
    const Vec3 at = boom->local_position();
    EXPECT_NEAR(at.x, in_room->RestOffset.x, 1e-4f) << leg;
    EXPECT_NEAR(at.y, in_room->RestOffset.y, 1e-4f) << leg;
    EXPECT_NEAR(at.z, in_room->RestOffset.z, 1e-4f) << leg;
    fly_to(centre, "back to the middle");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, CameraInRoom, testing::ValuesIn(every_room()));

}  // namespace
