/*
 * Checks how a World swaps scenes: builders are registered by name, load_scene() queues a load for
 * the end of the frame, and load_scene_now() loads at once and reports success. Ref handles turn
 * false when their object is gone, which lets the tests see what a load destroyed.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {

using engine::Component;
using engine::Node;
using engine::World;

class Counter : public Component {
 public:
  // Shared by every Counter in the program and never reset by a World, so a test that reads it
  // must zero it first.
  static inline int awakes = 0;
  void awake() override { ++awakes; }
};

class Loader : public Component {
 public:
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
    // The builder runs again on each load while the old survivor still lives; without this guard
    // the second build would add another "ads" root and the count would be 3.
    if (!survivor) {
      survivor = &w.create_node("ads");
      survivor->survive_loads();
    }
  });
  ASSERT_TRUE(world.load_scene_now("Game"));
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
  // The update in the next frame requests the load, and the new scene's Counter must awake before
  // run_frames(1) returns.
  Counter::awakes = 0;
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
  // The request itself reports nothing here; the bad name shows up in the log, and the existing
  // node stays.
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
  // One root and 20 children from the last load; nodes leaking from earlier loads would push the
  // count towards 2100.
  EXPECT_EQ(world.node_count(), 21u);
  EXPECT_EQ(world.components_of_type<Counter>().size(), 20u);
}

}  // namespace
