// The camera's boom: at rest inside the room; in front of the surface, on the line to the
// followed node, when the rest place lies beyond it; never outside the margin.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/core/GameOver.h"
#include "game/mosquito/CameraInRoom.h"
#include "support/game_statics.h"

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

// A room moved and turned, a follow node with the boom under it, and the followed node.
struct BoomRig {
  BoomRig() {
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
  ~BoomRig() { game_test::ResetGameStatics(); }

  Vec3 boom_in_room() {
    world_.run_frames(1);
    return room_->inverse_transform_point(boom_->position());
  }

  // A box the camera keeps out of, in the room's frame, listed with the big room.
  engine::BoxCollider& volume(const Vec3& at, const Vec3& size, bool listed = true) {
    engine::BoxCollider* box = nullptr;
    world_.build([&](engine::World& w) {
      engine::Node& n = w.create_node("Volume", room_);
      n.set_local_position(at);
      box = &n.add_component<engine::BoxCollider>();
      box->size = size;
    });
    if (in_room_->Rooms.empty()) in_room_->Rooms.push_back({*room_, {-5, 0, -5}, {5, 3, 5}});
    if (listed) in_room_->Rooms.back().volumes.emplace_back(box);
    return *box;
  }
  void follow_at(const Vec3& at) {
    follow_->set_position(room_->transform_point(at));
    follow_->set_rotation(room_->rotation());
    target_->set_position(follow_->position());
    target_->set_rotation(room_->rotation());
  }

  engine::World world_;
  engine::Node* room_ = nullptr;
  engine::Node* follow_ = nullptr;
  engine::Node* boom_ = nullptr;
  engine::Node* target_ = nullptr;
  game::CameraInRoom* in_room_ = nullptr;
};

class Boom : public testing::TestWithParam<BoomCase>, protected BoomRig {};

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

// The boom keeps a margin (0.1) in front of a volume between its rest place and the followed node,
// on the line to that node; one it is already within the margin of is met at its face.
struct VolumeCase {
  const char* what;
  Vec3 at, size;  // the volume, in the room's frame (the target at (0, 1, 0), rest (0, 1.3, -1))
  bool listed;
  Vec3 expected;
};

const std::vector<VolumeCase> kVolumeCases = {
    {"a volume behind: in front of it", {0, 1, -1}, {2, 2, 0.4f}, true, {0, 1.21f, -0.7f}},
    {"a volume not listed: at rest", {0, 1, -1}, {2, 2, 0.4f}, false, {0, 1.3f, -1}},
    {"a volume beside the way: at rest", {1.2f, 1, -1}, {1, 2, 1}, true, {0, 1.3f, -1}},
    {"the rest place just inside it: before its near face",
     {0, 1.5f, -1.5f},
     {2, 1, 1.2f},
     true,
     {0, 1.24f, -0.8f}},
    {"the target nearer it than two margins: half way to it",
     {0, 1, -0.58f},
     {2, 2, 1},
     true,
     {0, 1.012f, -0.04f}},
    {"the target inside it (a skin it bites): at rest", {0, 1, 0}, {1, 1, 1}, true, {0, 1.3f, -1}},
};

class BoomVolumes : public testing::TestWithParam<VolumeCase>, protected BoomRig {};

TEST_P(BoomVolumes, StopInFrontOfWhatComesBetween) {
  const VolumeCase& c = GetParam();
  volume(c.at, c.size, c.listed);
  follow_at({0, 1, 0});
  const Vec3 at = boom_in_room();
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(at[axis], c.expected[axis], 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BoomVolumes, testing::ValuesIn(kVolumeCases));

TEST_F(Boom, AVolumeWhoseNodeIsHiddenDoesNotCount) {
  engine::BoxCollider& box = volume({0, 1, -1}, {2, 2, 0.4f});
  follow_at({0, 1, 0});
  box.node().set_active(false);
  EXPECT_NEAR(glm::length(boom_in_room() - Vec3(0, 1.3f, -1)), 0.0f, 1e-4f);
  box.node().set_active(true);
  EXPECT_GT(glm::length(boom_in_room() - Vec3(0, 1.3f, -1)), 0.1f);
}

// While the mosquito bites, the boom swings round to the three-quarters side view and looks at the
// mosquito's aim; when the bite ends it comes back behind.
TEST_F(Boom, WhileBitingTheViewSwingsToThreeQuartersSideAndBack) {
  engine::Node* eye = nullptr;
  world_.build([&](engine::World& w) {
    eye = &w.create_node("Eye", boom_);
    eye->set_local_euler({12.0f, 0.0f, 0.0f});
  });
  in_room_->Rooms.push_back({*room_, {-5, 0, -5}, {5, 3, 5}});
  follow_at({0, 1, 0});
  boom_in_room();
  EXPECT_EQ(in_room_->bite_weight(), 0.0f);

  game::GameOver::isBiting = true;
  world_.run_frames(1);
  EXPECT_GT(in_room_->bite_weight(), 0.0f);
  EXPECT_LT(in_room_->bite_weight(), 0.2f);  // it swings, it does not jump
  world_.run_frames(180);
  EXPECT_GT(in_room_->bite_weight(), 0.99f);
  const Vec3 heading = target_->forward();
  const Vec3 aim = target_->position() + heading * in_room_->BiteAimAhead;
  const Vec3 from_aim = boom_->position() - aim;
  EXPECT_NEAR(glm::length(from_aim), in_room_->BiteDistance, 0.05f);
  // Round from behind by the side angle, and above by the elevation.
  const Vec3 flat = glm::normalize(Vec3(from_aim.x, 0, from_aim.z));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(flat, -heading))), in_room_->BiteSideDegrees, 1.0f);
  EXPECT_NEAR(glm::degrees(std::asin(from_aim.y / glm::length(from_aim))),
              in_room_->BiteElevationDegrees, 1.0f);
  // The eye, tilted under the boom, looks straight at the aim.
  EXPECT_GT(glm::dot(eye->forward(), glm::normalize(aim - eye->position())), 0.9995f);

  game::GameOver::isBiting = false;
  world_.run_frames(180);
  EXPECT_EQ(in_room_->bite_weight(), 0.0f);
  EXPECT_NEAR(glm::length(boom_in_room() - Vec3(0, 1.3f, -1)), 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(eye->forward(), room_->forward()), 0.97f);
}

// The bite view takes the side with the longer clear view: a wall close on the right sends it left.
TEST_F(Boom, TheBiteViewTakesTheSideWithRoom) {
  for (float x : {4.0f, -4.0f}) {
    in_room_->Rooms.clear();
    in_room_->Rooms.push_back({*room_, {-5, 0, -5}, {5, 3, 5}});
    follow_at({x, 1, 0});
    game::GameOver::isBiting = true;
    world_.run_frames(240);
    const Vec3 at = room_->inverse_transform_point(boom_->position());
    EXPECT_LT(std::abs(at.x), std::abs(x)) << "the view turned to the wall at x " << x;
    game::GameOver::isBiting = false;
    world_.run_frames(240);
  }
}

}  // namespace
