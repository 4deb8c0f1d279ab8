/*
 * Pins down when components receive their moments and when nodes and components come and go. Most
 * tests build a small tree, let a tracing component append its moments to one string, run frames
 * and compare the whole string, so a missing, extra or misplaced moment fails alike. The trace is
 * cleared between phases to leave only what the next action causes. Activation happens when a
 * build ends, or at once outside one, while destruction waits for the end of a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {

using engine::Component;
using engine::Node;
using engine::World;

// Records every moment it receives into a shared trace.
class Tracer : public Component {
 public:
  // The label goes in front of each moment, so several tracers can share one string and still be
  // told apart.
  explicit Tracer(std::string* trace, std::string label = "")
      : trace_(trace), label_(std::move(label)) {}
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void start() override { note("start"); }
  void fixed_update() override { note("fixed"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }

 private:
  void note(const char* what) { *trace_ += label_ + what + ";"; }
  // Not owned. A copied component keeps writing to the same string, which the copy test relies on.
  std::string* trace_;
  std::string label_;
};

TEST(Lifecycle, MomentsOfOneFrameRunInContractOrder) {
  World world;
  std::string trace;
  world.build([&](World& w) { w.create_node("a").add_component<Tracer>(&trace); });
  EXPECT_EQ(trace, "awake;enable;");
  trace.clear();
  world.run_frames(2);  // 1/60 s frames: the first frame runs no physics step, the second one
  EXPECT_EQ(trace, "start;update;late;fixed;update;late;");
}

TEST(Lifecycle, SubtreeActivationRunsParentBeforeChildrenAndComponentsInOrder) {
  World world;
  std::string trace;
  Node* root = nullptr;
  world.build([&](World& w) {
    root = &w.create_node("root");
    // Switched off before the components are added, so the end of the build wakes nothing and the
    // trace stays empty until set_active(true).
    root->set_active(false);
    root->add_component<Tracer>(&trace, "r1.");
    root->add_component<Tracer>(&trace, "r2.");
    Node& child = w.create_node("child", root);
    child.add_component<Tracer>(&trace, "c.");
  });
  EXPECT_EQ(trace, "");
  root->set_active(true);
  // Each component gets awake and enable as a pair before the next one's awake; there is no
  // separate awake pass over the subtree.
  EXPECT_EQ(trace, "r1.awake;r1.enable;r2.awake;r2.enable;c.awake;c.enable;");
  trace.clear();
  root->set_active(false);
  EXPECT_EQ(trace, "r1.disable;r2.disable;c.disable;");
  trace.clear();
  root->set_active(true);
  EXPECT_EQ(trace, "r1.enable;r2.enable;c.enable;") << "awake runs once";
}

TEST(Lifecycle, RootsOfABuildActivateInTheOrderTheyWereMade) {
  World world;
  std::string trace;
  world.build([&](World& w) {
    w.create_node("first").add_component<Tracer>(&trace, "1.");
    w.create_node("second").add_component<Tracer>(&trace, "2.");
  });
  EXPECT_EQ(trace, "1.awake;1.enable;2.awake;2.enable;");
}

// Enables a sibling component in the middle of a frame's update pass.
class EnablesOther : public Component {
 public:
  Component* other = nullptr;
  void update() override {
    // Set after both components exist; the test makes the enabler first so that its update runs
    // before the tracer would have its turn.
    if (other) other->set_enabled(true);
  }
};

TEST(Lifecycle, StartRunsBeforeTheFirstUpdateAlsoWhenEnabledMidFrame) {
  World world;
  std::string trace;
  Tracer* late = nullptr;
  world.build([&](World& w) {
    Node& n = w.create_node("n");
    auto& enabler = n.add_component<EnablesOther>();
    late = &n.add_component<Tracer>(&trace);
    // Disabled before the build ends: the active node still wakes the component, but enable is
    // held back.
    late->set_enabled(false);
    enabler.other = late;
  });
  EXPECT_EQ(trace, "awake;");
  trace.clear();
  world.frame(1.0f / 60);
  // Enabled during the update pass: no more moments in this frame, start before the next one's.
  EXPECT_EQ(trace, "enable;");
  trace.clear();
  world.frame(1.0f / 60);
  // The delayed start comes ahead of the physics step too, not just ahead of update.
  EXPECT_EQ(trace, "start;fixed;update;late;");
}

TEST(Lifecycle, DisabledComponentGetsNoMomentsButItsNodeStaysActive) {
  World world;
  std::string trace;
  Tracer* t = nullptr;
  world.build([&](World& w) { t = &w.create_node("n").add_component<Tracer>(&trace); });
  world.run_frames(1);
  trace.clear();
  // The disable moment arrives during this call or soon after, and the three frames that follow
  // add nothing to it.
  t->set_enabled(false);
  world.run_frames(3);
  EXPECT_EQ(trace, "disable;");
  EXPECT_TRUE(t->node().active_in_hierarchy());
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadAbsent) {
  World world;
  std::string trace;
  engine::Ref<Node> node_ref;
  engine::Ref<Tracer> child_component;
  world.build([&](World& w) {
    Node& n = w.create_node("doomed");
    w.create_node("kid", &n);
    // The tracer sits on the child, so the trace shows what destroying only the parent does to its
    // subtree.
    child_component = &n.child(0)->add_component<Tracer>(&trace);
    node_ref = &n;
  });
  // Uses up the frame that has start and no physics step, so the next frame's trace holds just
  // fixed, update and late.
  world.run_frames(1);
  trace.clear();
  node_ref->destroy();
  EXPECT_TRUE(node_ref) << "still there until the frame ends";
  EXPECT_EQ(world.node_count(), 2u);
  world.run_frames(1);
  EXPECT_FALSE(node_ref);
  EXPECT_FALSE(child_component) << "children go with their parent";
  EXPECT_EQ(world.node_count(), 0u);
  // A node marked for destruction lives through one more complete frame, and disable comes last.
  EXPECT_EQ(trace, "fixed;update;late;disable;");
  // Using an absent reference throws instead of reaching freed memory; test it as a bool first
  // when the target may be gone.
  EXPECT_THROW(node_ref->name(), engine::MissingReference);
}

TEST(Lifecycle, DestroyedComponentLeavesItsNodeAtFrameEnd) {
  World world;
  std::string trace;
  Tracer* t = nullptr;
  Node* n = nullptr;
  world.build([&](World& w) {
    n = &w.create_node("n");
    t = &n->add_component<Tracer>(&trace);
  });
  world.run_frames(1);
  engine::Ref<Tracer> ref(t);
  t->destroy();
  // Lookup by type hides the component at once, while a Ref to it turns absent only after the
  // frame.
  EXPECT_EQ(n->get_component<Tracer>(), nullptr) << "a pending destroy is not found any more";
  world.run_frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(n->component_count(), 0u);
}

TEST(Lifecycle, ComponentsAreReadByIndexUpToTheLastAndNoFurther) {
  World world;
  std::string trace;
  Node* n = nullptr;
  Tracer* first = nullptr;
  Tracer* second = nullptr;
  world.build([&](World& w) {
    n = &w.create_node("n");
    first = &n->add_component<Tracer>(&trace);
    second = &n->add_component<Tracer>(&trace);
  });
  ASSERT_EQ(n->component_count(), 2u);
  EXPECT_EQ(n->component(0), first);
  EXPECT_EQ(n->component(1), second);
  // Both the index equal to the count and the one after it are asked for, to catch a bound that is
  // off by one.
  EXPECT_EQ(n->component(2), nullptr);
  EXPECT_EQ(n->component(3), nullptr);
  first->destroy();
  world.run_frames(1);
  ASSERT_EQ(n->component_count(), 1u);
  // Removal closes the gap: second moves from index 1 to 0, so an index must not be kept across a
  // frame that destroys components.
  EXPECT_EQ(n->component(0), second);
  EXPECT_EQ(n->component(1), nullptr);
}

class Thrower : public Component {
 public:
  int updates = 0;
  void update() override {
    // Counted before the throw, so the test can tell that update was entered.
    ++updates;
    throw engine::MissingReference("reference not set");
  }
};

TEST(Lifecycle, AnExceptionInAMomentIsLoggedAndTheFrameGoesOn) {
  World world;
  engine::LogCapture log;
  std::string trace;
  Thrower* thrower = nullptr;
  world.build([&](World& w) {
    thrower = &w.create_node("bad").add_component<Thrower>();
    w.create_node("good").add_component<Tracer>(&trace);
  });
  world.run_frames(2);
  // Two frames, two updates: a throwing component is not switched off, and it is called again in
  // the next frame.
  EXPECT_EQ(thrower->updates, 2);
  EXPECT_NE(trace.find("update;"), std::string::npos);
  EXPECT_TRUE(log.contains("error in update"));
}

TEST(Lifecycle, CopyDuplicatesComponentsFieldsAndChildren) {
  World world;
  std::string trace;
  Node* original = nullptr;
  world.build([&](World& w) {
    original = &w.create_node("orig");
    original->set_tag("skin");
    original->set_local_position({1, 2, 3});
    original->add_component<Tracer>(&trace, "t.");
    w.create_node("child", original);
  });
  // Drops the original's own awake and enable, so whatever follows comes from the copy.
  trace.clear();
  Node& copy = original->copy();
  EXPECT_EQ(copy.name(), "orig");
  EXPECT_EQ(copy.tag(), "skin");
  EXPECT_EQ(copy.local_position(), engine::Vec3(1, 2, 3));
  ASSERT_NE(copy.find_child("child"), nullptr);
  ASSERT_NE(copy.get_component<Tracer>(), nullptr);
  EXPECT_NE(copy.get_component<Tracer>(), original->get_component<Tracer>());
  // The copy is made outside a build and wakes immediately. The "t." shows that the label came
  // along with the trace pointer.
  EXPECT_EQ(trace, "t.awake;t.enable;");
}

TEST(Lifecycle, FindActiveSkipsInactiveNodesAndFindChildIsExact) {
  World world;
  world.build([&](World& w) {
    Node& a = w.create_node("A");
    // Three near matches: an inactive node with the right name, an active one differing in case,
    // and an active root that should be found.
    w.create_node("Target", &a).set_active(false);
    w.create_node("target", &a);
    w.create_node("Target");
  });
  Node* found = world.find_active("Target");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->parent(), nullptr) << "the inactive one under A is skipped";
  EXPECT_EQ(world.roots()[0]->find_child("target")->name(), "target");
  EXPECT_EQ(world.roots()[0]->find_child("TARGET"), nullptr);
}

}  // namespace
