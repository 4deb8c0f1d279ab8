// The camera's boom: at rest inside the room; in front of the surface, on the line to the
// followed node, when the rest place lies beyond it; never outside the margin.

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/mosquito/CameraInRoom.h"

namespace {

using engine::Vec3;

struct BoomCase {
  const char* what;
  Vec3 room_size;  // the room's inside spans -x/2..x/2, 0..y, -z/2..z/2 of its own frame
  Vec3 follow_at;  // the follow node, in the room's frame
  Vec3 target_at;  // the followed node, in the room's frame
  Vec3 expected;   // where the boom ends, in the room's frame
};

// Rest offset (0, 0.3, -1) behind the follow node, margin 0.1; the room is moved and turned, and
// the follow node turned with it.
const std::vector<BoomCase> kCases = {
    {"rest place inside: at rest", {10, 3, 10}, {0, 1, 0}, {0, 1, 0}, {0, 1.3f, -1}},
    {"beyond the wall: on the line to the target",
     {10, 3, 10},
     {0, 1, -4.5f},
     {0, 1, -4.5f},
     {0, 1.12f, -4.9f}},
    {"target nearer the wall than the margin: pressed to it",
     {10, 3, 10},
     {0, 1, -4.95f},
     {0, 1, -4.95f},
     {0, 1.3f, -4.9f}},
    {"beyond the ceiling: below it", {10, 3, 10}, {0, 2.8f, 0}, {0, 2.8f, 0}, {0, 2.9f, -1.0f / 3}},
    {"under the ceiling by a wall, backing to another: the nearer limit",
     {10, 3, 10},
     {4.95f, 2.8f, -4.5f},
     {4.95f, 2.8f, -4.5f},
     {4.9f, 2.9f, -4.5f - 1.0f / 3}},
    {"near the floor: at rest above it", {10, 3, 10}, {0, 0.05f, 0}, {0, 0.05f, 0}, {0, 0.35f, -1}},
    {"a room narrower than two margins: its middle",
     {10, 3, 0.1f},
     {0, 1, 0.04f},
     {0, 1, 0.04f},
     {0, 1.3f, 0}},
};

class Boom : public testing::TestWithParam<BoomCase> {
 protected:
  void SetUp() override {
    world_.build([&](engine::World& w) {
      room_ = &w.create_node("Room");
      room_->set_local_position({3, 0, -2});
      room_->set_local_euler({0, 90, 0});
      follow_ = &w.create_node("Follow");
      boom_ = &w.create_node("Boom", follow_);
      target_ = &w.create_node("Target");
      in_room_ = &boom_->add_component<game::CameraInRoom>();
      in_room_->Target = *target_;
      in_room_->RestOffset = {0, 0.3f, -1};
      in_room_->Margin = 0.1f;
    });
  }
  Vec3 boom_in_room() {
    world_.run_frames(1);
    return room_->inverse_transform_point(boom_->position());
  }

  engine::World world_;
  engine::Node* room_ = nullptr;
  engine::Node* follow_ = nullptr;
  engine::Node* boom_ = nullptr;
  engine::Node* target_ = nullptr;
  game::CameraInRoom* in_room_ = nullptr;
};

TEST_P(Boom, EndsWhereTheRoomLetsIt) {
  const BoomCase& c = GetParam();
  const Vec3 half = c.room_size * Vec3(0.5f, 1, 0.5f);
  in_room_->Rooms.push_back({*room_, {-half.x, 0, -half.z}, {half.x, half.y, half.z}});
  follow_->set_position(room_->transform_point(c.follow_at));
  follow_->set_rotation(room_->rotation());
  target_->set_position(room_->transform_point(c.target_at));
  const Vec3 at = boom_in_room();
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], c.expected[axis], 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Boom, testing::ValuesIn(kCases));

TEST_F(Boom, OnlyTheShownRoomCountsAndNoneLeavesTheBoomAtRest) {
  engine::Node* other = nullptr;
  world_.build([&](engine::World& w) { other = &w.create_node("Small"); });
  // A tiny room that is not shown, listed first, and the real one.
  in_room_->Rooms.push_back({*other, {-0.1f, 0, -0.1f}, {0.1f, 0.2f, 0.1f}});
  in_room_->Rooms.push_back({*room_, {-5, 0, -5}, {5, 3, 5}});
  other->set_active(false);
  follow_->set_position(room_->transform_point({0, 1, 0}));
  follow_->set_rotation(room_->rotation());
  target_->set_position(follow_->position());
  EXPECT_NEAR(glm::length(boom_in_room() - Vec3(0, 1.3f, -1)), 0.0f, 1e-4f);
  room_->set_active(false);
  world_.run_frames(1);
  EXPECT_NEAR(glm::length(boom_->local_position() - Vec3(0, 0.3f, -1)), 0.0f, 1e-5f);
}

}  // namespace
