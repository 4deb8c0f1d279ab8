// What the frame loop keeps between frames so that a frame costs only its work: the per-moment
// lists (order kept while components come and go mid-pass), world transforms worked out again
// only after something above moved, and nodes found by name without a tree walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "engine/scene/camera.h"
#include "engine/scene/world.h"

namespace {

using engine::Component;
using engine::Node;
using engine::Vec3;
using engine::World;

// Notes its label on each frame update and runs a hook (set by the test) in it.
class Updater : public Component {
 public:
  Updater(std::string* trace, std::string label) : trace_(trace), label_(std::move(label)) {}
  std::function<void()> hook;

 protected:
  void update() override {
    *trace_ += label_ + ";";
    if (hook) hook();
  }

 private:
  std::string* trace_;
  std::string label_;
};

// No frame moment of its own: the loop drops it from its lists after one call.
class Quiet : public Component {};

// Between two updaters of a class that only late-updates.
class LateOnly : public Component {
 public:
  explicit LateOnly(std::string* trace) : trace_(trace) {}

 protected:
  void late_update() override { *trace_ += "late;"; }

 private:
  std::string* trace_;
};

// Works in each of its moments until told it has no more work for one, and then ends that
// moment in the base class's empty one, as a class without it would.
class Winding : public Component {
 public:
  int calls[4] = {};
  bool done[4] = {};

 protected:
  void fixed_update() override {
    if (note(0)) Component::fixed_update();
  }
  void update() override {
    if (note(1)) Component::update();
  }
  void animate() override {
    if (note(2)) Component::animate();
  }
  void late_update() override {
    if (note(3)) Component::late_update();
  }

 private:
  bool note(int moment) {
    ++calls[moment];
    return done[moment];
  }
};

struct Three {
  World world;
  std::string trace;
  Updater* a = nullptr;
  Updater* b = nullptr;
  Updater* c = nullptr;

  Three() {
    world.build([&](World& w) {
      a = &w.create_node("a").add_component<Updater>(&trace, "a");
      w.create_node("quiet").add_component<Quiet>();
      b = &w.create_node("b").add_component<Updater>(&trace, "b");
      w.create_node("late").add_component<LateOnly>(&trace);
      c = &w.create_node("c").add_component<Updater>(&trace, "c");
    });
    world.run_frames(3);
    trace.clear();
  }
};

TEST(FrameLists, UpdatesKeepTheOrderTheComponentsWereAddedInFrameAfterFrame) {
  Three t;
  t.world.run_frames(2);
  EXPECT_EQ(t.trace, "a;b;c;late;a;b;c;late;")
      << "neither the quiet one nor the late-only one upsets the order";
}

TEST(FrameLists, ComponentsEnabledDuringAPassAreVisitedOnlyWhenTheyComeLater) {
  // b's update enables another (or cycles itself): one ahead of b waits for the next frame, one
  // behind it runs in this one, and none runs twice.
  const struct Case {
    const char* name;
    int target;  // 0 a, 1 b, 2 c
    const char* frame;
  } cases[] = {
      {"earlier", 0, "b;c;late;"}, {"later", 2, "a;b;c;late;"}, {"itself", 1, "a;b;c;late;"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Three t;
    Updater* all[] = {t.a, t.b, t.c};
    Updater* target = all[k.target];
    if (target != t.b) target->set_enabled(false);
    t.b->hook = [&] {
      if (target == t.b) target->set_enabled(false);
      target->set_enabled(true);
      t.b->hook = nullptr;
    };
    t.world.run_frames(1);
    EXPECT_EQ(t.trace, k.frame);
    t.trace.clear();
    t.world.run_frames(1);
    EXPECT_EQ(t.trace, "a;b;c;late;");
  }
}

TEST(FrameLists, AComponentDisabledOrDestroyedMidPassIsSkippedAndTheRestStillRun) {
  Three t;
  t.a->hook = [&] {
    t.b->set_enabled(false);
    t.c->destroy();
  };
  t.world.run_frames(1);
  EXPECT_EQ(t.trace, "a;late;");
  t.trace.clear();
  t.a->hook = nullptr;
  t.b->set_enabled(true);
  t.world.run_frames(1);
  EXPECT_EQ(t.trace, "a;b;late;") << "c is gone, b is back in its own place";
}

TEST(FrameLists, AComponentThatReachesAnEmptyMomentIsDroppedFromThatMomentOnly) {
  const char* const moments[] = {"fixed_update", "update", "animate", "late_update"};
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(moments[m]);
    World world;
    std::string trace;
    Winding* winding = nullptr;
    world.build([&](World& w) {
      winding = &w.create_node("winding").add_component<Winding>();
      w.create_node("after").add_component<Updater>(&trace, "u");
    });
    world.run_frames(6);
    winding->done[m] = true;
    world.run_frames(6);  // reaches the empty moment here
    int before[4];
    std::copy(std::begin(winding->calls), std::end(winding->calls), before);
    trace.clear();
    world.run_frames(6);
    for (int k = 0; k < 4; ++k) {
      if (k == m)
        EXPECT_EQ(winding->calls[k], before[k]) << "still called for a moment it has no work in";
      else
        EXPECT_GT(winding->calls[k], before[k]) << "lost " << moments[k] << " as well";
    }
    EXPECT_EQ(trace, "u;u;u;u;u;u;") << "the one after it in the list keeps its updates";
  }
}

TEST(FrameLists, AComponentAddedLaterUpdatesAfterTheOthersFromTheFrameAfterItsStart) {
  Three t;
  Node* first = t.world.find_active("a");
  first->add_component<Updater>(&t.trace, "a2");
  t.world.run_frames(1);
  EXPECT_EQ(t.trace, "a;b;c;a2;late;") << "by order of addition, not by node";
}

TEST(WorldTransforms, AChildFollowsEveryKindOfMoveOfItsParents) {
  World world;
  Node* root = nullptr;
  Node* mid = nullptr;
  Node* leaf = nullptr;
  world.build([&](World& w) {
    root = &w.create_node("root");
    mid = &w.create_node("mid", root);
    leaf = &w.create_node("leaf", mid);
  });
  leaf->set_local_position({0.0f, 0.0f, 1.0f});
  mid->set_local_position({1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(glm::length(leaf->position() - Vec3{1.0f, 0.0f, 1.0f}), 0.0f, 1e-5f);

  // Each move above the leaf after it was read must show in the next read.
  root->set_local_euler({0.0f, 90.0f, 0.0f});
  EXPECT_NEAR(glm::length(leaf->position() - Vec3{1.0f, 0.0f, -1.0f}), 0.0f, 1e-5f)
      << "a turn of the root";
  root->set_local_scale({2.0f, 2.0f, 2.0f});
  EXPECT_NEAR(glm::length(leaf->position() - Vec3{2.0f, 0.0f, -2.0f}), 0.0f, 1e-5f)
      << "a scale of the root";
  EXPECT_NEAR(glm::length(leaf->lossy_scale() - Vec3{2.0f}), 0.0f, 1e-6f);
  mid->translate({0.0f, 1.0f, 0.0f});  // one unit in the world, along its own up
  EXPECT_NEAR(leaf->position().y, 1.0f, 1e-5f) << "a move of the middle node";
  root->set_position({0.0f, 5.0f, 0.0f});
  EXPECT_NEAR(leaf->position().y, 6.0f, 1e-5f) << "a world placement of the root";
  const Vec3 before = leaf->position();
  mid->set_parent(nullptr, false);
  EXPECT_GT(glm::length(leaf->position() - before), 1.0f) << "a new parent";
  // Reading back what set_position wrote, through a parent that moved since the last read.
  mid->rotate({0.0f, 30.0f, 0.0f});
  leaf->set_position({3.0f, 4.0f, 5.0f});
  EXPECT_NEAR(glm::length(leaf->position() - Vec3{3.0f, 4.0f, 5.0f}), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(leaf->inverse_transform_point(leaf->position())), 0.0f, 1e-4f);
  mid->set_local_rotation(engine::euler({0.0f, -30.0f, 0.0f}));
  EXPECT_NEAR(glm::length(mid->inverse_transform_point(mid->transform_point({1.0f, 2.0f, 3.0f})) -
                          Vec3{1.0f, 2.0f, 3.0f}),
              0.0f, 1e-4f);
  EXPECT_NEAR(
      glm::length(leaf->forward() - mid->rotation() * leaf->local_rotation() * engine::kForward),
      0.0f, 1e-5f);
}

TEST(WorldTransforms, ACopyStandsWhereItsOriginalStands) {
  World world;
  Node* original = nullptr;
  world.build([&](World& w) {
    Node& parent = w.create_node("parent");
    parent.set_local_position({0.0f, 2.0f, 0.0f});
    original = &w.create_node("child", &parent);
    original->set_local_position({1.0f, 0.0f, 0.0f});
  });
  (void)original->position();
  Node& copy = original->copy(original->parent());
  EXPECT_NEAR(glm::length(copy.position() - Vec3{1.0f, 2.0f, 0.0f}), 0.0f, 1e-6f);
}

TEST(NodesByName, TheFirstActiveInTreeOrderWinsWhereverTheOthersWereMade) {
  World world;
  Node* deep = nullptr;
  Node* later_root = nullptr;
  Node* sibling = nullptr;
  world.build([&](World& w) {
    Node& first = w.create_node("first");
    Node& branch = w.create_node("branch", &first);
    later_root = &w.create_node("X");  // made before the deep one, but later in the tree
    deep = &w.create_node("X", &branch);
    sibling = &w.create_node("X", &first);  // after branch among first's children
  });
  EXPECT_EQ(world.find_active("X"), deep)
      << "depth first: first's branch comes before first's later child";
  deep->set_active(false);
  EXPECT_EQ(world.find_active("X"), sibling);
  sibling->destroy();
  world.run_frames(1);
  EXPECT_EQ(world.find_active("X"), later_root);
  later_root->set_name("Y");
  EXPECT_EQ(world.find_active("X"), nullptr);
  EXPECT_EQ(world.find_active("Y"), later_root);
  deep->set_active(true);
  EXPECT_EQ(world.find_active("X"), deep);
  deep->set_parent(nullptr);
  EXPECT_EQ(world.find_active("X"), deep) << "still found after a move to the roots";
}

TEST(NodesByName, AParentComesBeforeItsChildOfTheSameName) {
  World world;
  Node* parent = nullptr;
  world.build([&](World& w) {
    parent = &w.create_node("Same");
    w.create_node("Same", parent);
  });
  EXPECT_EQ(world.find_active("Same"), parent);
}

TEST(ComponentsByType, DestroyedAndNewComponentsShowAtOnce) {
  World world;
  engine::Camera* first = nullptr;
  world.build([&](World& w) {
    first = &w.create_node("eye").add_component<engine::Camera>();
    first->main = false;
  });
  world.run_frames(1);
  EXPECT_EQ(world.main_camera(), first);
  EXPECT_EQ(world.components_of_type<engine::Camera>().size(), 1u);
  auto& second = world.create_node("eye2").add_component<engine::Camera>();
  second.main = true;
  EXPECT_EQ(world.main_camera(), &second);
  EXPECT_EQ(world.components_of_type<engine::Camera>().size(), 2u);
  second.node().destroy();
  world.run_frames(1);
  EXPECT_EQ(world.main_camera(), first);
  EXPECT_EQ(world.components_of_type<engine::Camera>().size(), 1u);
}

}  // namespace
