// Timed routines at their edges: a wait of no time still waits for the next frame, and a
// disabled component's routine ends with its node's deactivation like any other.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/world.h"

namespace {

using engine::World;

class Marker : public engine::Component {
 public:
  std::vector<long> marks;
  bool begin_in_update = false;

  // Holds what it is given until its frame is destroyed.
  engine::Routine Hold(std::shared_ptr<int> held, float seconds) {
    co_await engine::wait_seconds(seconds);
    (void)held;
  }

  // Leaves one mark before the wait and one after it, so the number of marks tells whether the
  // routine was resumed.
  engine::Routine Wait(float seconds) {
    marks.push_back(world().time().frame_count());
    co_await engine::wait_seconds(seconds);
    marks.push_back(world().time().frame_count());
  }

 protected:
  void update() override {
    if (!begin_in_update) return;
    // Cleared first so that later frames do not start a second routine.
    begin_in_update = false;
    start_routine(Wait(0.0f));
  }
};

TEST(RoutineEdges, AZeroSecondWaitStartedInAFrameResumesInTheNextFrame) {
  World world;
  Marker* m = nullptr;
  world.build([&](World& w) { m = &w.create_node("n").add_component<Marker>(); });
  world.run_frames(1);
  m->begin_in_update = true;
  world.run_frames(1);
  // The start runs the routine up to its wait at once, giving the first mark.
  ASSERT_EQ(m->marks.size(), 1u) << "the routine's own frame does not resume it again";
  world.run_frames(1);
  ASSERT_EQ(m->marks.size(), 2u);
  EXPECT_EQ(m->marks[1], m->marks[0] + 1);
}

TEST(RoutineEdges, ADisabledComponentsRoutineEndsWhenItsNodeIsDeactivated) {
  World world;
  Marker* m = nullptr;
  engine::Node* parent = nullptr;
  world.build([&](World& w) {
    parent = &w.create_node("parent");
    m = &w.create_node("n", parent).add_component<Marker>();
  });
  world.run_frames(1);
  m->start_routine(m->Wait(0.2f));
  // Disabling comes first, so the deactivation meets a component that is already disabled; it is
  // reached through the parent, not on the node itself.
  m->set_enabled(false);
  parent->set_active(false);
  EXPECT_EQ(m->running_routines(), 0u);
  parent->set_active(true);
  m->set_enabled(true);
  // Switching both back on must not revive the routine.
  world.run_frames(30);
  EXPECT_EQ(m->marks.size(), 1u) << "the routine never resumes";
}

// A component that starts routines for its whole life must not keep every finished one's frame.
TEST(RoutineEdges, AFinishedRoutinesFrameIsLetGoWhileItsComponentLives) {
  World world;
  Marker* m = nullptr;
  world.build([&](World& w) { m = &w.create_node("n").add_component<Marker>(); });
  world.run_frames(1);
  auto held = std::make_shared<int>(0);
  m->start_routine(m->Hold(held, 0.0f));
  EXPECT_EQ(held.use_count(), 2) << "the running routine holds it";
  world.run_frames(3);
  EXPECT_EQ(m->running_routines(), 0u);
  EXPECT_EQ(held.use_count(), 1) << "the finished routine's frame still holds it";
}

}  // namespace
