#include <gtest/gtest.h>

#include "engine/base/math.h"
#include "engine/scene/world.h"

namespace {

using engine::Vec3;

void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
  Vec3 euler;
  Vec3 forward;
};

class EulerTurnsForward : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerTurnsForward, AsTheSceneConventionsSay) {
  expect_near(engine::euler(GetParam().euler) * engine::kForward, GetParam().forward);
}

INSTANTIATE_TEST_SUITE_P(Conventions, EulerTurnsForward,
                         testing::Values(EulerCase{{30, 0, 0},
                                                   {0, -0.5f, 0.8660254f}},  // tilts down
                                         EulerCase{{0, 90, 0}, {1, 0, 0}},   // faces +X
                                         EulerCase{{0, -90, 0}, {-1, 0, 0}},
                                         EulerCase{{0, 0, 45}, {0, 0, 1}},  // roll keeps forward
                                         EulerCase{{-30, 90, 0}, {0.8660254f, 0.5f, 0}}));

TEST(Math, EulerAppliesZThenXThenY) {
  // Roll 90 first moves up onto -X (left-handed: +Z roll turns up towards -X), then yaw 90 turns
  // it.
  const Vec3 up_after = engine::euler(0, 90, 90) * engine::kUp;
  const Vec3 expected = engine::euler(0, 90, 0) * (engine::euler(0, 0, 90) * engine::kUp);
  expect_near(up_after, expected);
}

TEST(Math, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{-25, 300, 5}, Vec3{0, 180, 0}, Vec3{80, 45, 0}}) {
    const engine::Quat q = engine::euler(e);
    const engine::Quat back = engine::euler(engine::euler_angles(q));
    expect_near(back * engine::kForward, q * engine::kForward);
    expect_near(back * engine::kUp, q * engine::kUp);
  }
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  const engine::Quat q = engine::look_rotation({1, 0, 1});
  expect_near(q * engine::kForward, glm::normalize(Vec3{1, 0, 1}));
  expect_near(q * engine::kUp, {0, 1, 0});
}

TEST(Math, EulerAnglesOfAStraightUpOrDownPitchKeepTheHeading) {
  // At a pitch of 90 degrees yaw and roll turn about the same axis: the heading is all yaw.
  for (const float pitch : {90.0f, -90.0f})
    for (const float yaw : {0.0f, 30.0f, 200.0f}) {
      SCOPED_TRACE(testing::Message() << pitch << " " << yaw);
      const engine::Quat q = engine::euler(pitch, yaw, 0.0f);
      const Vec3 back = engine::euler_angles(q);
      EXPECT_NEAR(back.z, 0.0f, 1e-3f);
      const engine::Quat again = engine::euler(back);
      expect_near(again * engine::kForward, q * engine::kForward, 2e-3f);
      expect_near(again * engine::kUp, q * engine::kUp, 2e-3f);
    }
}

TEST(Math, LookRotationStraightAlongUpStillGivesATurn) {
  for (const Vec3 forward : {Vec3{0, 1, 0}, Vec3{0, -2, 0}, Vec3{1, 0, 0}}) {
    const engine::Quat q = engine::look_rotation(forward, glm::normalize(forward));
    expect_near(q * engine::kForward, glm::normalize(forward));
    EXPECT_NEAR(glm::dot(q * engine::kUp, glm::normalize(forward)), 0.0f, 1e-4f);
  }
  const engine::Quat none = engine::look_rotation({0, 0, 0});
  expect_near(none * engine::kForward, engine::kForward);
}

TEST(Math, MoveTowardsStepsAtMostTheDistanceGivenAndLandsOnTheTarget) {
  const struct {
    Vec3 from, to;
    float step;
    Vec3 expected;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 3.0f, {3, 0, 0}},
      {{0, 0, 0}, {0, 3, 4}, 5.0f, {0, 3, 4}},  // exactly the distance: there
      {{0, 0, 0}, {0, 3, 4}, 4.9f, {0, 2.94f, 3.92f}},
      {{1, 1, 1}, {1, 1, 1}, 0.0f, {1, 1, 1}},  // already there, no step: no division by zero
      {{0, 0, 0}, {0, 0, -2}, 10.0f, {0, 0, -2}},
  };
  for (const auto& c : cases) expect_near(engine::move_towards(c.from, c.to, c.step), c.expected);
}

TEST(Math, SlerpClampsItsFraction) {
  const engine::Quat a = engine::euler(0, 0, 0);
  const engine::Quat b = engine::euler(0, 90, 0);
  expect_near(engine::slerp(a, b, 2.0f) * engine::kForward, {1, 0, 0});
  expect_near(engine::slerp(a, b, -1.0f) * engine::kForward, {0, 0, 1});
  expect_near(engine::slerp(a, b, 0.5f) * engine::kForward, glm::normalize(Vec3{1, 0, 1}));
}

TEST(Transform, WorldPlacementFollowsTheParentChain) {
  engine::World world;
  engine::Node& parent = world.create_node("p");
  parent.set_local_position({10, 0, 0});
  parent.set_local_euler({0, 90, 0});
  engine::Node& child = world.create_node("c", &parent);
  child.set_local_position({0, 0, 2});  // two ahead of the parent, which faces +X
  expect_near(child.position(), {12, 0, 0});
  expect_near(child.forward(), {1, 0, 0});
  child.set_position({10, 5, 0});
  expect_near(child.local_position(), {0, 5, 0});
  child.translate({0, 0, 1});
  expect_near(child.position(), {11, 5, 0});
  child.set_parent(nullptr);
  expect_near(child.position(), {11, 5, 0});
  expect_near(child.forward(), {1, 0, 0});
}

// Moved under a parent of some scale, a node keeps its world size; on an axis the parent has
// flattened to nothing no local scale can give that size back, so the world one is kept, finite.
TEST(Transform, ReparentingKeepsTheWorldScaleAndSurvivesAFlatParent) {
  struct Case {
    Vec3 parent_scale;
    Vec3 local;
  };
  const Case cases[] = {
      {{2.0f, 4.0f, 0.5f}, {1.5f, 0.75f, 6.0f}},  // scaled on every axis
      {{1.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 3.0f}},   // unscaled
      {{0.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 3.0f}},   // flat on x
      {{1.0f, 0.0f, 1.0f}, {3.0f, 3.0f, 3.0f}},   // flat on y
      {{1.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 3.0f}},   // flat on z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.parent_scale.x << " " << c.parent_scale.y << " " << c.parent_scale.z);
    engine::World world;
    engine::Node& parent = world.create_node("p");
    parent.set_local_scale(c.parent_scale);
    engine::Node& child = world.create_node("c");
    child.set_local_scale(Vec3{3.0f});
    child.set_parent(&parent);
    expect_near(child.local_scale(), c.local);
  }
}

}  // namespace
