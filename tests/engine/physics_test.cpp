/*
 * Tests trigger contacts, the list of registered colliders and the overlap geometry beneath them.
 * The contact tests share a scene in which a moving body is teleported onto or away from a box;
 * frames are then run, and recorders on both sides write what they hear into one log. Positions
 * take effect on contacts only in a physics step, so frames must run between a move and its check.
 * The geometry tests need no frames: they build shapes in a fresh world and query them directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace {

using engine::Vec3;

// Writes "<own node> <moment> <other node>" for every trigger moment it receives and counts steps.
class TriggerRecorder : public engine::Component {
 public:
  // The log is borrowed from the scene and shared by its recorders, so the order of lines shows
  // the order of delivery across nodes.
  explicit TriggerRecorder(std::vector<std::string>* log) : log_(log) {}
  int steps = 0;

 protected:
  // Frames and physics steps do not run one to one, so tests that count stays measure the steps
  // here instead of assuming a number.
  void fixed_update() override { ++steps; }
  void on_trigger_enter(engine::Collider& other) override { write("enter", other); }
  void on_trigger_stay(engine::Collider& other) override { write("stay", other); }
  void on_trigger_exit(engine::Collider& other) override { write("exit", other); }

 private:
  void write(const char* moment, const engine::Collider& other) {
    // A contact between two recorded nodes gives two lines per moment, one from each side with the
    // names swapped.
    log_->push_back(node().name() + " " + moment + " " + other.node().name());
  }
  std::vector<std::string>* log_;
};

// A moving body with a trigger sphere at the origin and a solid "skin" box 5 units ahead of it.
struct ContactScene {
  engine::World world;
  std::vector<std::string> log;
  engine::Node* mosquito = nullptr;
  engine::Node* skin = nullptr;
  engine::SphereCollider* trigger = nullptr;
  engine::BoxCollider* skin_box = nullptr;
  TriggerRecorder* recorder = nullptr;

  ContactScene() {
    world.build([&](engine::World& w) {
      mosquito = &w.create_node("mosquito");
      // The controller is what makes this node a moving body. Without one on either side,
      // overlapping triggers produce no contact.
      mosquito->add_component<engine::CharacterController>();
      trigger = &mosquito->add_component<engine::SphereCollider>();
      trigger->is_trigger = true;
      // Added after the collider and before anything a test adds to the node, so the recorder's
      // entry precedes that of a later component.
      recorder = &mosquito->add_component<TriggerRecorder>(&log);
      skin = &add_box(w, "skin", {0.0f, 0.0f, 5.0f});
    });
  }

  engine::Node& add_box(engine::World& w, const std::string& name, const Vec3& at) {
    engine::Node& n = w.create_node(name);
    n.set_local_position(at);
    auto& box = n.add_component<engine::BoxCollider>();
    // Only the box named "skin" is remembered; further boxes leave the pointer alone, so tests
    // that switch skin_box off keep hitting the right one.
    if (name == "skin") skin_box = &box;
    n.add_component<TriggerRecorder>(&log);
    return n;
  }

  int count(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  // Matches part of a line, so "exit" or "stay" counts both sides of every pair at once.
  int count_containing(const std::string& part) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
      return l.find(part) != std::string::npos;
    }));
  }
  // Gives log.size() when the line is missing, so a caller must check against the size before
  // trusting an order.
  std::ptrdiff_t index_of(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) - log.begin();
  }
};

TEST(TriggerContacts, EnterOnceThenStayEachPhysicsStepThenExitWhenTheOverlapEnds) {
  ContactScene s;
  s.world.run_frames(3);
  EXPECT_TRUE(s.log.empty());

  // Still short of the box centre at 5, but close enough for the sphere to reach into the box.
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  const int before = s.recorder->steps;
  s.world.run_frames(6);
  const int steps = s.recorder->steps - before;
  // Six frames hold five steps here. The first step gives enter and the other four give stay, so
  // each side logs one enter and four stays.
  EXPECT_EQ(steps, 5);
  ASSERT_GE(s.log.size(), 2u);
  EXPECT_EQ(s.log[0], "mosquito enter skin");
  EXPECT_EQ(s.log[1], "skin enter mosquito");
  EXPECT_EQ(s.count("mosquito enter skin"), 1);
  EXPECT_EQ(s.count("skin enter mosquito"), 1);
  EXPECT_EQ(s.count("mosquito stay skin"), steps - 1);
  EXPECT_EQ(s.count("skin stay mosquito"), steps - 1);
  EXPECT_EQ(s.world.physics().contact_count(), 1u);

  s.mosquito->set_position({0.0f, 0.0f, 0.0f});
  s.world.run_frames(6);
  EXPECT_EQ(s.count("mosquito exit skin"), 1);
  EXPECT_EQ(s.count("skin exit mosquito"), 1);
  // Still 2 * 4 = 8 after leaving: the step that reports the exit does not report a stay as well.
  EXPECT_EQ(s.count_containing("stay"), 2 * (steps - 1));
  EXPECT_EQ(s.world.physics().contact_count(), 0u);
}

// One way for a contact to end other than by moving apart. The functions take the scene as an
// argument because each case runs on a fresh one.
struct SilentEnd {
  const char* name;
  std::function<void(ContactScene&)> end;
  std::function<void(ContactScene&)> restore;  // empty when the side is gone for good
};

class ContactEndsSilently : public ::testing::TestWithParam<SilentEnd> {};

// Exit is reported only when volumes separate. If a side is disabled, deactivated or destroyed,
// the pair is dropped without a word to either side, so game code cannot count on an exit for
// every enter.
TEST_P(ContactEndsSilently, WithoutExitAndBeginsAnewWhenRestored) {
  ContactScene s;
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  s.world.run_frames(3);
  ASSERT_EQ(s.count("mosquito enter skin"), 1);

  GetParam().end(s);
  s.world.run_frames(6);
  EXPECT_EQ(s.count_containing("exit"), 0);
  EXPECT_EQ(s.world.physics().contact_count(), 0u);

  // The destroy cases pass nullptr, which makes an empty function; calling it would throw
  // std::bad_function_call.
  if (!GetParam().restore) return;
  GetParam().restore(s);
  s.world.run_frames(3);
  // The body never moved, so this second enter shows that the old pair was forgotten and not
  // merely paused.
  EXPECT_EQ(s.count("mosquito enter skin"), 2);
  EXPECT_EQ(s.world.physics().contact_count(), 1u);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of characters GoogleTest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(
    WhenASideStopsTakingPart, ContactEndsSilently,
    ::testing::ValuesIn(std::vector<SilentEnd>{
        {"MovingBodysTriggerDisabled", [](ContactScene& s) { s.trigger->set_enabled(false); },
         [](ContactScene& s) { s.trigger->set_enabled(true); }},
        {"OtherColliderDisabled", [](ContactScene& s) { s.skin_box->set_enabled(false); },
         [](ContactScene& s) { s.skin_box->set_enabled(true); }},
        {"OtherNodeDeactivated", [](ContactScene& s) { s.skin->set_active(false); },
         [](ContactScene& s) { s.skin->set_active(true); }},
        {"MovingBodyDeactivated", [](ContactScene& s) { s.mosquito->set_active(false); },
         [](ContactScene& s) { s.mosquito->set_active(true); }},
        {"OtherNodeDestroyed", [](ContactScene& s) { s.skin->destroy(); }, nullptr},
        {"MovingBodysTriggerDestroyed", [](ContactScene& s) { s.trigger->destroy(); }, nullptr},
    }),
    [](const ::testing::TestParamInfo<SilentEnd>& info) { return std::string(info.param.name); });

TEST(TriggerContacts, NeedATriggerAndAMovingBodyAndNeverJoinABodyWithItsOwnParts) {
  ContactScene s;
  // With this off, body and skin overlap as two solids, which is not a contact.
  s.trigger->is_trigger = false;  // two solids
  engine::Node* lone = nullptr;
  s.world.build([&](engine::World& w) {
    // The wing rides at its parent's position. It overlaps the parent's own sphere and, after the
    // move, the skin too; the empty log covers both pairs.
    engine::Node& wing = s.mosquito->create_child("wing");
    wing.add_component<engine::SphereCollider>().is_trigger = true;
    wing.add_component<TriggerRecorder>(&s.log);
    // Two triggers, neither on a moving body.
    lone = &w.create_node("lone");
    lone->set_local_position({20.0f, 0.0f, 0.0f});
    lone->add_component<engine::SphereCollider>().is_trigger = true;
    lone->add_component<TriggerRecorder>(&s.log);
    engine::Node& other = w.create_node("other");
    // Half a unit from the lone sphere, so the two triggers do overlap and only the lack of a
    // moving body keeps them silent.
    other.set_local_position({20.5f, 0.0f, 0.0f});
    other.add_component<engine::SphereCollider>().is_trigger = true;
    other.add_component<TriggerRecorder>(&s.log);
  });
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  s.world.run_frames(6);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.world.physics().contact_count(), 0u);
}

// Each side is both a trigger and a moving body, so the pair qualifies from either direction. It
// must still be stored once and give each side a single enter.
TEST(TriggerContacts, TwoMovingBodiesMeetAsOnePair) {
  ContactScene s;
  s.world.build([&](engine::World& w) {
    engine::Node& fly = w.create_node("fly");
    fly.set_local_position({0.6f, 0.0f, 0.0f});
    fly.add_component<engine::CharacterController>();
    fly.add_component<engine::SphereCollider>().is_trigger = true;
    fly.add_component<TriggerRecorder>(&s.log);
  });
  s.world.run_frames(3);
  EXPECT_EQ(s.count("mosquito enter fly"), 1);
  EXPECT_EQ(s.count("fly enter mosquito"), 1);
  EXPECT_EQ(s.world.physics().contact_count(), 1u);
}

TEST(TriggerContacts, ArriveInRegistrationOrderWithExitsBeforeEnters) {
  ContactScene s;
  s.world.build([&](engine::World& w) {
    s.add_box(w, "b_late", {0.0f, 0.0f, 10.0f});
    // The names sort opposite to the order of creation, and the body later stops at 10.3, equally
    // far from 10.0 and 10.6. Neither name nor distance can then produce the expected order by
    // accident.
    s.add_box(w, "a_later", {0.0f, 0.0f, 10.6f});
  });
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  s.world.run_frames(3);
  // One jump leaves the skin and reaches both new boxes, so the exit and the two enters fall into
  // the same step.
  s.mosquito->set_position({0.0f, 0.0f, 10.3f});
  s.world.run_frames(3);

  const auto exit_skin = s.index_of("mosquito exit skin");
  const auto enter_b = s.index_of("mosquito enter b_late");
  const auto enter_a = s.index_of("mosquito enter a_later");
  // Checking the last line alone is enough: with exit_skin < enter_b < enter_a < size, a missing
  // line, which reads as size, fails one of the comparisons.
  ASSERT_LT(enter_a, static_cast<std::ptrdiff_t>(s.log.size()));
  EXPECT_LT(exit_skin, enter_b);
  EXPECT_LT(enter_b, enter_a);
}

// Deactivates and destroys the scene's other volumes from inside its enter moment.
class Vandal : public engine::Component {
 protected:
  void on_trigger_enter(engine::Collider& other) override {
    // A later call finds no active "skin2" and gets null, hence the test on the pointer.
    if (engine::Node* n = world().find_active("skin2")) n->set_active(false);
    other.node().destroy();
    // Destroys a collider whose node is already marked for destruction, so the double request has
    // to be harmless.
    other.destroy();
  }
};

TEST(TriggerContacts, SurviveCallbacksThatDeactivateAndDestroy) {
  ContactScene s;
  s.world.build([&](engine::World& w) {
    // Runs after the mosquito's recorder, which was added first; that is why one line gets into
    // the log before the damage is done.
    s.mosquito->add_component<Vandal>();
    s.add_box(w, "skin2", {0.0f, 0.0f, 5.5f});
  });
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  s.world.run_frames(6);
  // Neither the skin's own enter nor any line about skin2 follows: a side destroyed or deactivated
  // by an earlier callback is left out of the moments still to be delivered.
  EXPECT_EQ(s.log, std::vector<std::string>{"mosquito enter skin"});
  EXPECT_EQ(s.world.physics().contact_count(), 0u);
}

class Thrower : public engine::Component {
 protected:
  void on_trigger_enter(engine::Collider&) override { throw std::runtime_error("boom"); }
};

TEST(TriggerContacts, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  // Created ahead of the scene so that it is already listening whenever an error is logged.
  engine::LogCapture capture;
  ContactScene s;
  s.world.build([&](engine::World&) { s.skin->add_component<Thrower>(); });
  s.mosquito->set_position({0.0f, 0.0f, 4.8f});
  s.world.run_frames(3);
  // The log has to name both the moment that failed and the exception's own text.
  EXPECT_TRUE(capture.contains("on_trigger_enter"));
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_EQ(s.count("skin enter mosquito"), 1);
  EXPECT_EQ(s.count("mosquito enter skin"), 1);
}

TEST(PhysicsRegistry, ListsEveryColliderInOrderAndForgetsDestroyedOnes) {
  engine::World world;
  engine::Node* sleeping = nullptr;
  engine::Node* doomed = nullptr;
  world.build([&](engine::World& w) {
    w.create_node("first").add_component<engine::BoxCollider>();
    sleeping = &w.create_node("sleeping");
    sleeping->add_component<engine::SphereCollider>();
    // Put to sleep within the build, so this collider is never active, yet it is expected in the
    // list.
    sleeping->set_active(false);
    doomed = &w.create_node("doomed");
    doomed->add_component<engine::BoxCollider>();
  });
  // A copy registers like a new collider: it goes to the end of the list, not next to its
  // original, even though both are inactive.
  engine::Node& copy = sleeping->copy();
  copy.set_name("copy");

  auto names = [&] {
    std::vector<std::string> out;
    for (engine::Collider* c : world.physics().colliders()) out.push_back(c->node().name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "sleeping", "doomed", "copy"}));
  doomed->destroy();
  world.run_frames(1);
  // The remaining entries keep their relative order, which the order of trigger moments and query
  // results builds on.
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "sleeping", "copy"}));
}

// overlap tests

struct Shape {
  enum class Kind { Box, Sphere } kind = Kind::Box;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
  Vec3 scale{1.0f};
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  float radius = 0.5f;
};

// Returns the collider as its base type so that boxes and spheres fit the same test. The world
// owns it, so the reference must not be used after the world is gone.
engine::Collider& make_shape(engine::World& w, const Shape& s) {
  engine::Node& n = w.create_node("shape");
  n.set_local_position(s.position);
  n.set_local_euler(s.euler);
  n.set_local_scale(s.scale);
  if (s.kind == Shape::Kind::Box) {
    auto& box = n.add_component<engine::BoxCollider>();
    box.center = s.center;
    box.size = s.size;
    return box;
  }
  auto& sphere = n.add_component<engine::SphereCollider>();
  sphere.center = s.center;
  sphere.radius = s.radius;
  return sphere;
}

Shape box(Vec3 at, Vec3 size, Vec3 euler = Vec3{0.0f}) {
  Shape s;
  s.position = at;
  s.size = size;
  s.euler = euler;
  return s;
}

Shape ball(Vec3 at, float radius) {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.position = at;
  s.radius = radius;
  return s;
}

// Works on its own copy of the shape, so a table row can change a field or two in place without a
// helper for every combination.
template <class Fn>
Shape with(Shape s, Fn&& change) {
  change(s);
  return s;
}

struct OverlapCase {
  const char* name;
  Shape a;
  Shape b;
  bool expected;
};

// Cases come in near pairs on either side of a limit. A ball at (1.3, 1.3) is 0.3 * sqrt(2) =
// 0.424 from the corner of a box of half size 1: radius 0.4 misses, 0.45 reaches. For the crossed
// edges, each box turned by 45 degrees extends 1.414 along y, together 2.828, so centres 2.9 apart
// miss and 2.7 apart meet.
TEST(Overlaps, MatchTheWorldSpaceVolumes) {
  const Vec3 two{2.0f};
  const std::vector<OverlapCase> cases = {
      {"spheres apart", ball({0, 0, 0}, 0.5f), ball({1.1f, 0, 0}, 0.5f), false},
      {"spheres overlapping", ball({0, 0, 0}, 0.5f), ball({0.9f, 0, 0}, 0.5f), true},
      {"sphere radius grows with the largest node scale",
       with(ball({0, 0, 0}, 0.5f),
            [](Shape& s) {
              // The largest scale is taken by magnitude: 0.5 * 3 = 1.5, plus the other radius 0.5
              // makes 2.0, more than the distance 1.8. Ignoring the sign or the y axis would lose
              // the hit.
              s.scale = {1, -3, 1};
            }),
       ball({0, 1.8f, 0}, 0.5f), true},
      {"sphere centre offset is scaled",
       with(ball({0, 0, 0}, 0.5f),
            [](Shape& s) {
              s.scale = Vec3{2.0f};
              // Offset 1 becomes 2 and radius 0.5 becomes 1. The distance is 3.5 - 2 = 1.5, within
              // 1 + 0.6; with an unscaled offset it would be 2.5 and miss.
              s.center = {1, 0, 0};
            }),
       ball({3.5f, 0, 0}, 0.6f), true},
      {"sphere beside a box corner", box({0, 0, 0}, two), ball({1.3f, 1.3f, 0}, 0.4f), false},
      {"sphere reaching a box corner", box({0, 0, 0}, two), ball({1.3f, 1.3f, 0}, 0.45f), true},
      {"sphere inside a box", box({0, 0, 0}, two), ball({0.2f, 0, 0}, 0.1f), true},
      {"boxes apart", box({0, 0, 0}, Vec3{1.0f}), box({1.2f, 0, 0}, Vec3{1.0f}), false},
      {"boxes overlapping", box({0, 0, 0}, Vec3{1.0f}), box({0.9f, 0.9f, 0.9f}, Vec3{1.0f}), true},
      {"rotated box reaches out with its corner", box({0, 0, 0}, two, {0, 45, 0}),
       box({1.3f, 0, 0}, Vec3{0.2f}), true},
      {"rotated box misses where the unrotated one would overlap", box({0, 0, 0}, two, {0, 45, 0}),
       box({0.95f, 0, 0.95f}, Vec3{0.1f}), false},
      {"crossed edges apart, told only by an edge-edge axis", box({0, 0, 0}, two, {0, 0, 45}),
       box({0, 2.9f, 0}, two, {45, 0, 0}), false},
      {"crossed edges overlapping", box({0, 0, 0}, two, {0, 0, 45}),
       box({0, 2.7f, 0}, two, {45, 0, 0}), true},
      {"box stretched along x",
       with(box({0, 0, 0}, Vec3{1.0f}),
            [](Shape& s) {
              // Half width 0.5 * 4 = 2, and the ball begins at 1.9 - 0.05 = 1.85.
              s.scale = {4, 1, 1};
            }),
       ball({1.9f, 0, 0}, 0.05f), true},
      {"box stretched along x stays thin in y",
       with(box({0, 0, 0}, Vec3{1.0f}),
            [](Shape& s) {
              // Half height stays 0.5 while the ball begins at 0.55, so a box must not take the
              // largest scale on all axes as a sphere does.
              s.scale = {4, 1, 1};
            }),
       ball({0, 0.6f, 0}, 0.05f), false},
      {"box centre turns with its node",
       with(box({0, 0, 0}, Vec3{1.0f}, {0, 90, 0}),
            [](Shape& s) {
              // A yaw of 90 degrees turns forward (0, 0, 2) into (2, 0, 0), where the ball waits.
              s.center = {0, 0, 2};
            }),
       ball({2, 0, 0}, 0.1f), true},
      {"box centre is not left unturned",
       with(box({0, 0, 0}, Vec3{1.0f}, {0, 90, 0}),
            [](Shape& s) {
              // Same box, with the ball where the centre would be if the node's rotation were
              // ignored.
              s.center = {0, 0, 2};
            }),
       ball({0, 0, 2}, 0.1f), false},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    engine::Collider* a = nullptr;
    engine::Collider* b = nullptr;
    world.build([&](engine::World& w) {
      a = &make_shape(w, c.a);
      b = &make_shape(w, c.b);
    });
    EXPECT_EQ(engine::overlaps(*a, *b), c.expected);
    // Asked both ways round, because the answer must not depend on which shape, or which kind of
    // shape, comes first.
    EXPECT_EQ(engine::overlaps(*b, *a), c.expected);
  }
}

// Turned by 45 degrees, the box of half size 1 holds the points with |x| + |z| up to 1.414 and |y|
// up to 1. So (0.65, 0.65) is inside with 1.3 and (0.75, 0.75) outside with 1.5, though an
// unturned box would hold both.
TEST(Overlaps, ARotatedBoxHoldsExactlyItsTurnedVolume) {
  engine::World world;
  world.build([&](engine::World& w) { make_shape(w, box({0, 0, 0}, Vec3{2.0f}, {0, 45, 0})); });
  struct Probe {
    Vec3 at;
    bool inside;
  };
  const std::vector<Probe> probes = {
      {{1.35f, 0, 0}, true},      {{0, 0, -1.35f}, true},   {{0.65f, 0, 0.65f}, true},
      {{0.75f, 0, 0.75f}, false}, {{0.9f, 0, 0.9f}, false}, {{0, 0.95f, 0}, true},
      {{0, 1.05f, 0}, false},     {{1.45f, 0, 0}, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y << "," << p.at.z);
    // A radius of 0.001 makes the query nearly a point test; the probes keep far enough from the
    // faces for it not to matter.
    EXPECT_EQ(world.physics().overlap_sphere(p.at, 0.001f, false).size(), p.inside ? 1u : 0u);
  }
}

TEST(OverlapSphere, FindsSolidsAndSkipsTriggersDisabledAndIgnoredSubtree) {
  engine::World world;
  engine::Node* body = nullptr;
  engine::Collider* solid = nullptr;
  engine::Collider* trigger = nullptr;
  engine::Collider* off = nullptr;
  world.build([&](engine::World& w) {
    solid = &make_shape(w, ball({0, 0, 0}, 1.0f));
    trigger = &make_shape(w, box({0.5f, 0, 0}, Vec3{1.0f}));
    trigger->is_trigger = true;
    // Spans x from -1 to 0 and so touches the query sphere; only being disabled keeps it out of
    // the results.
    off = &make_shape(w, box({-0.5f, 0, 0}, Vec3{1.0f}));
    off->set_enabled(false);
    body = &w.create_node("body");
    engine::Node& limb = body->create_child("limb");
    // On a child node, so that ignoring the body has to cover its whole subtree and not just the
    // node passed in.
    limb.add_component<engine::SphereCollider>();
  });
  using List = std::vector<engine::Collider*>;
  // Asking for the base type finds the sphere collider.
  engine::Collider* limb_collider = body->child(0)->get_component<engine::Collider>();
  EXPECT_EQ(world.physics().overlap_sphere({0, 0, 0}, 0.1f, false), (List{solid, limb_collider}));
  // The third argument lets triggers in, and results come in the order the colliders were made,
  // which these exact list comparisons depend on.
  EXPECT_EQ(world.physics().overlap_sphere({0, 0, 0}, 0.1f, true),
            (List{solid, trigger, limb_collider}));
  EXPECT_EQ(world.physics().overlap_sphere({0, 0, 0}, 0.1f, true, body), (List{solid, trigger}));
  EXPECT_TRUE(world.physics().overlap_sphere({5, 0, 0}, 0.1f, true).empty());
}

}  // namespace
