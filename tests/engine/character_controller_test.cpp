/*
 * Checks that CharacterController moves its node through a world of colliders, stopping at solids
 * and sliding along them. Flight sets up a body whose Mover calls move once in each frame, and the
 * tests add obstacles and then compare the final position with one worked out from sizes. Some
 * tests leave the Mover's displacement at zero and call move directly to see its result for a
 * single step. That result is true when something blocked the motion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

using engine::Vec3;

// Moves its node's controller by a fixed displacement every frame, as the game's flight does.
class Mover : public engine::Component {
 public:
  // A displacement for each frame, not a speed: 60 frames at 0.1 cover 6 units.
  Vec3 per_frame{0.0f};
  int blocked_frames = 0;

 protected:
  void update() override {
    // The controller must be on the same node, since the pointer is used without a null check.
    if (get_component<engine::CharacterController>()->move(per_frame)) ++blocked_frames;
  }
};

// Counts trigger events delivered to its node, whichever collider caused them.
class TriggerCount : public engine::Component {
 public:
  int enters = 0;
  int exits = 0;

 protected:
  void on_trigger_enter(engine::Collider&) override { ++enters; }
  void on_trigger_exit(engine::Collider&) override { ++exits; }
};

// Size is the full extent, so a box 1 wide at x = 2.5 has its near face at x = 2. The collider is
// returned so a caller can make it a trigger or disable it.
engine::BoxCollider& add_box(engine::World& w, const char* name, const Vec3& at, const Vec3& size) {
  engine::Node& n = w.create_node(name);
  n.set_local_position(at);
  auto& box = n.add_component<engine::BoxCollider>();
  box.size = size;
  return box;
}

// A body (capsule radius 0.5, height 2) at the origin that moves by per_frame every frame.
struct Flight {
  engine::World world;
  engine::Node* body = nullptr;
  Mover* mover = nullptr;

  explicit Flight(const Vec3& per_frame) {
    world.build([&](engine::World& w) {
      body = &w.create_node("body");
      body->add_component<engine::CharacterController>();
      mover = &body->add_component<Mover>();
      mover->per_frame = per_frame;
    });
  }
};

TEST(CharacterController, SlidesAlongAWallItMovesDiagonallyInto) {
  // The body touches the wall after about 15 of the 60 frames, at x = 1.5, and is blocked for the
  // other 45 or so; the limit of 40 below leaves some slack.
  Flight f({0.1f, 0.0f, 0.1f});
  f.world.build([&](engine::World& w) {
    add_box(w, "wall", {2.5f, 0.0f, 0.0f}, {1.0f, 10.0f, 40.0f});
  });
  f.world.run_frames(60);
  const Vec3 p = f.body->position();
  EXPECT_NEAR(p.x, 1.5f, 0.01f);  // touching the wall's face at x = 2
  EXPECT_NEAR(p.z, 6.0f, 0.01f);  // the motion along the wall is kept in full
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  EXPECT_GT(f.mover->blocked_frames, 40);
}

TEST(CharacterController, DoesNotPassThroughAThinWallInOneLongMove) {
  Flight f({0.0f, 0.0f, 0.0f});
  f.world.build([&](engine::World& w) {
    add_box(w, "pane", {0.0f, 0.0f, 3.0f}, {10.0f, 10.0f, 0.05f});
  });
  f.world.run_frames(1);
  // The move is 10 units and the pane 0.05 thick, so testing just the end position would miss it.
  // The path has to be swept.
  EXPECT_TRUE(f.body->get_component<engine::CharacterController>()->move({0.0f, 0.0f, 10.0f}));
  // Pane centre, less half its thickness, less the capsule's radius: 2.475.
  EXPECT_NEAR(f.body->position().z, 3.0f - 0.025f - 0.5f, 0.01f);
}

TEST(CharacterController, LandsOnAFloorAndGlidesAlongIt) {
  // The capsule's bottom starts at y = -1, so it falls 0.5 in about five frames and glides for the
  // rest.
  Flight f({0.1f, -0.1f, 0.0f});
  f.world.build([&](engine::World& w) {
    add_box(w, "floor", {0.0f, -2.0f, 0.0f}, {100.0f, 1.0f, 100.0f});
  });
  f.world.run_frames(60);
  // Floor top at y = -1.5; the capsule's bottom is 1 below the centre.
  EXPECT_NEAR(f.body->position().y, -0.5f, 0.01f);
  EXPECT_NEAR(f.body->position().x, 6.0f, 0.01f);
}

TEST(CharacterController, StopsAtASolidSphere) {
  Flight f({0.1f, 0.0f, 0.0f});
  f.world.build([&](engine::World& w) {
    engine::Node& rock = w.create_node("rock");
    rock.set_local_position({5.0f, 0.0f, 0.0f});
    rock.add_component<engine::SphereCollider>().radius = 1.0f;
  });
  f.world.run_frames(60);
  // Sphere centre 5, less its radius 1, less the capsule's 0.5. Meeting it head on must not push
  // the body sideways, so z stays 0.
  EXPECT_NEAR(f.body->position().x, 3.5f, 0.01f);
  EXPECT_NEAR(f.body->position().z, 0.0f, 1e-4f);
}

TEST(CharacterController, IsNotBlockedByTriggersItsOwnCollidersOrDisabledSolids) {
  Flight f({0.0f, 0.0f, 0.1f});
  TriggerCount* count = nullptr;
  f.world.build([&](engine::World& w) {
    // The body's own solid volumes, one on a child, sit right in its path; the first also meets
    // triggers.
    f.body->add_component<engine::BoxCollider>().center = {0.0f, 0.0f, 0.6f};
    f.body->create_child("nose").add_component<engine::SphereCollider>().center = {0.0f, 0.0f,
                                                                                   0.6f};
    count = &f.body->add_component<TriggerCount>();
    add_box(w, "gate", {0.0f, 0.0f, 2.0f}, {4.0f, 4.0f, 0.5f}).is_trigger = true;
    // This box spans the path at z = 4, so the body would stop short of 6 if disabled colliders
    // still blocked.
    add_box(w, "off", {0.0f, 0.0f, 4.0f}, {4.0f, 4.0f, 0.5f}).set_enabled(false);
  });
  f.world.run_frames(60);
  EXPECT_NEAR(f.body->position().z, 6.0f, 1e-3f);
  EXPECT_EQ(f.mover->blocked_frames, 0);
  // The body carries several volumes, but passing through the gate gives one enter and one exit.
  EXPECT_EQ(count->enters, 1);
  EXPECT_EQ(count->exits, 1);
}

TEST(CharacterController, MovesAChildNodeInWorldSpaceWithItsScaledCapsule) {
  engine::World world;
  engine::Node* body = nullptr;
  world.build([&](engine::World& w) {
    engine::Node& rig = w.create_node("rig");
    rig.set_local_position({10.0f, 0.0f, 0.0f});
    rig.set_local_scale(Vec3{2.0f});
    body = &rig.create_child("body");
    auto& controller = body->add_component<engine::CharacterController>();
    controller.radius = 0.25f;  // 0.5 in world space
    controller.height = 1.0f;
    add_box(w, "wall", {12.5f, 0.0f, 0.0f}, {1.0f, 10.0f, 10.0f});
  });
  world.run_frames(1);
  // The displacement is in world units and is not doubled by the parent's scale. The wall's face
  // at x = 12 less the scaled radius 0.5 gives 11.5.
  EXPECT_TRUE(body->get_component<engine::CharacterController>()->move({5.0f, 0.0f, 0.0f}));
  EXPECT_NEAR(body->position().x, 11.5f, 0.01f);
  // Back in the parent's space: (11.5 - 10) / 2 = 0.75.
  EXPECT_NEAR(body->local_position().x, 0.75f, 0.005f);
}

TEST(CharacterController, MovesExactlyInOpenSpaceAndIgnoresBrokenDisplacements) {
  Flight f({0.0f, 0.0f, 0.0f});
  f.world.run_frames(1);
  auto* controller = f.body->get_component<engine::CharacterController>();
  EXPECT_FALSE(controller->move({3.0f, 1.0f, -2.0f}));
  EXPECT_FALSE(controller->collided_last_move());
  // Compared exactly: with nothing in the way the displacement is added without a contact gap or
  // rounding.
  EXPECT_EQ(f.body->position(), Vec3(3.0f, 1.0f, -2.0f));
  EXPECT_FALSE(controller->move({std::nanf(""), 0.0f, 1.0f}));
  // These components are finite, but their squares overflow a float, so a length worked out from
  // them is infinite. Such a move is refused and leaves the body where it was.
  EXPECT_FALSE(controller->move({1e30f, 1e30f, 0.0f}));
  EXPECT_EQ(f.body->position(), Vec3(3.0f, 1.0f, -2.0f));
}

}  // namespace
