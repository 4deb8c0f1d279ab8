/*
 * These tests drive a World through scene loading, tree edits, node copies and failing routines.
 * Builders are registered under a name and run either at once by load_scene_now or, after
 * load_scene, within the next run_frames call. A load replaces the previous scene's nodes, so the
 * tests watch old ones through engine::Ref, which turns false once its node or component is gone.
 * Refusals and failures are read back from a LogCapture, which is set up before the step that
 * should log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {

using engine::Component;
using engine::Node;
using engine::World;

class Counter : public Component {
 public:
  // One count is shared by every Counter in the process and carries over from test to test, so a
  // test that reads it must zero it first.
  static inline int awakes = 0;
  void awake() override { ++awakes; }
};

class Loader : public Component {
 public:
  // The request is made from inside the component that the load will destroy, which works because
  // the load waits until the frame's end.
  void update() override { world().load_scene("Next"); }
};

TEST(Scenes, LoadingKeepsSurvivingRootsAndRebuildsTheRest) {
  World world;
  engine::Ref<Node> survivor;
  engine::Ref<Node> scene_node;
  int builds = 0;
  world.register_scene("Game", [&](World& w) {
    ++builds;
    scene_node = &w.create_node("level");
    scene_node->add_component<Counter>();
    // The builder runs on both loads; without this check the second would add another "ads" node
    // and the count below would be 3.
    if (!survivor) {
      survivor = &w.create_node("ads");
      survivor->survive_loads();
    }
  });
  ASSERT_TRUE(world.load_scene_now("Game"));
  // The second build overwrites scene_node, so this copy is what still refers to the first level.
  engine::Ref<Node> first_level = scene_node;
  world.load_scene("Game");
  EXPECT_TRUE(first_level) << "a requested load waits for the end of the frame";
  world.run_frames(1);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(first_level);
  EXPECT_TRUE(scene_node);
  EXPECT_TRUE(survivor);
  EXPECT_EQ(world.node_count(), 2u);
  EXPECT_EQ(world.scene_name(), "Game");
}

TEST(Scenes, ANewSceneRunsItsFirstFrameAfterTheLoad) {
  World world;
  Loader* loader = nullptr;
  world.register_scene(
      "First", [&](World& w) { loader = &w.create_node("loader").add_component<Loader>(); });
  world.register_scene("Next", [&](World& w) { w.create_node("next").add_component<Counter>(); });
  world.load_scene_now("First");
  engine::Ref<Loader> ref(loader);
  Counter::awakes = 0;
  // One call covers the update that asks for "Next", the load itself and the new Counter's awake.
  world.run_frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Counter::awakes, 1);
  EXPECT_EQ(world.scene_name(), "Next");
}

TEST(Scenes, AnUnknownNameIsLoggedAndChangesNothing) {
  World world;
  engine::LogCapture log;
  world.register_scene("Game", [](World& w) { w.create_node("x"); });
  world.load_scene_now("Game");
  world.load_scene("Gamescene");
  world.run_frames(1);
  EXPECT_EQ(world.node_count(), 1u);
  EXPECT_TRUE(log.contains("Gamescene"));
  EXPECT_FALSE(world.load_scene_now("nope"));
}

TEST(Scenes, AHundredReloadsLeaveNoNodeBehind) {
  World world;
  world.register_scene("Game", [](World& w) {
    Node& root = w.create_node("root");
    for (int i = 0; i < 20; ++i) w.create_node("child", &root).add_component<Counter>();
  });
  for (int i = 0; i < 100; ++i) {
    world.load_scene("Game");
    world.run_frames(1);
  }
  // One root and 20 children; a single node left behind by each of the 99 replacements would make
  // this 120.
  EXPECT_EQ(world.node_count(), 21u);
  EXPECT_EQ(world.components_of_type<Counter>().size(), 20u);
}

class Unique : public Component {
 public:
  std::unique_ptr<int> held = std::make_unique<int>(1);  // makes the component uncopyable
};

class FailingRoutine : public Component {
 public:
  engine::Routine Fail() {
    // Waiting first puts the throw in a later frame, when the world resumes the routine, and not
    // in the test's own call.
    co_await engine::next_frame();
    throw std::runtime_error("the routine broke");
  }
};

TEST(Scenes, ATreeRefusesALoopAndOnlyRootsSurviveLoads) {
  World world;
  engine::LogCapture log;
  Node* root = nullptr;
  Node* child = nullptr;
  Node* grandchild = nullptr;
  world.register_scene("Game", [&](World& w) {
    root = &w.create_node("root");
    child = &w.create_node("child", root);
    grandchild = &w.create_node("grandchild", child);
  });
  ASSERT_TRUE(world.load_scene_now("Game"));
  // The loop is tried through a deeper descendant first, then through a direct child.
  for (Node* under : {grandchild, child}) {
    root->set_parent(under);
    EXPECT_EQ(root->parent(), nullptr);
  }
  EXPECT_TRUE(log.contains("set_parent refused: 'root'"));
  EXPECT_EQ(grandchild->parent(), child);

  child->survive_loads();
  EXPECT_TRUE(log.contains("survive_loads ignored: 'child'"));
  // The reload points child at a new node, so the old one needs its own reference.
  engine::Ref<Node> kept(child);
  world.load_scene("Game");
  world.run_frames(1);
  EXPECT_FALSE(kept) << "a child goes with its root";
  EXPECT_EQ(world.node_count(), 3u);
}

TEST(Scenes, RegisteringANameAgainReplacesItsBuilder) {
  World world;
  world.register_scene("Game", [](World& w) { w.create_node("old"); });
  world.register_scene("Other", [](World& w) { w.create_node("other"); });
  world.register_scene("Game", [](World& w) { w.create_node("new"); });
  ASSERT_TRUE(world.load_scene_now("Game"));
  EXPECT_NE(world.find_active("new"), nullptr);
  EXPECT_EQ(world.find_active("old"), nullptr);
  ASSERT_TRUE(world.load_scene_now("Other"));
  EXPECT_NE(world.find_active("other"), nullptr) << "the other scene is still there";
}

TEST(Scenes, ACopyLeavesOutWhatCannotBeCopiedAndSaysSo) {
  World world;
  engine::LogCapture log;
  Node* original = nullptr;
  world.build([&](World& w) {
    original = &w.create_node("orig");
    original->add_component<Unique>();
    original->add_component<Counter>();
  });
  Node& copy = original->copy();
  EXPECT_EQ(copy.get_component<Unique>(), nullptr);
  EXPECT_NE(copy.get_component<Counter>(), nullptr) << "what can be copied still is";
  EXPECT_TRUE(log.contains("copy of 'orig': a component that cannot be copied was left out"));
}

TEST(Scenes, ARoutineThatThrowsIsLoggedAndOneOnAnInactiveNodeNeverStarts) {
  World world;
  engine::LogCapture log;
  FailingRoutine* failing = nullptr;
  FailingRoutine* asleep = nullptr;
  world.build([&](World& w) {
    failing = &w.create_node("failing").add_component<FailingRoutine>();
    Node& off = w.create_node("off");
    asleep = &off.add_component<FailingRoutine>();
    off.set_active(false);
  });
  failing->start_routine(failing->Fail());
  asleep->start_routine(asleep->Fail());
  EXPECT_TRUE(log.contains("routine not started: node 'off' is inactive"));
  world.run_frames(2);
  EXPECT_TRUE(log.contains("error in routine"));
  EXPECT_TRUE(log.contains("the routine broke"));
  // One line is for the refused start and one for the throw, so the heading and the exception's
  // text share a line.
  EXPECT_EQ(log.lines().size(), 2u) << "the failure is told once";
}

}  // namespace
