/*
 * Drives coroutine routines and repeating calls through a World stepped frame by frame, then
 * compares what a component recorded with exact frame numbers. The expected frames rest on a step
 * of 1/60 s, so 0.5 s of unscaled waiting is 30 frames. Components are created inside build() and
 * reached later through raw pointers, valid while the local World and their nodes live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace {

using engine::Component;
using engine::Node;
using engine::Routine;
using engine::World;

class Waiter : public Component {
 public:
  std::vector<long> marks;  // frame numbers at which the routine passed each point

  // Leaves one mark on starting, one after the timed wait and one a frame later, so the size of
  // marks tells how far the routine got.
  Routine Wait(float seconds) {
    marks.push_back(world().time().frame_count());
    co_await engine::wait_seconds(seconds);
    marks.push_back(world().time().frame_count());
    co_await engine::next_frame();
    marks.push_back(world().time().frame_count());
  }
  void Begin(float seconds) { start_routine(Wait(seconds)); }
};

TEST(Routines, ResumeAfterTheirWaitInScaledTime) {
  World world;
  Waiter* w = nullptr;
  world.build([&](World& wd) { w = &wd.create_node("n").add_component<Waiter>(); });
  world.run_frames(1);
  w->Begin(0.5f);
  EXPECT_EQ(w->marks, (std::vector<long>{1})) << "runs at once up to its first wait";
  // Begun in frame 1, the half-second wait is due at 1 + 30 = 31; these 29 frames stop at frame
  // 30, just short of it.
  world.run_frames(29);
  EXPECT_EQ(w->marks.size(), 1u);
  world.run_frames(1);
  EXPECT_EQ(w->marks, (std::vector<long>{1, 31}));
  world.run_frames(1);
  EXPECT_EQ(w->marks, (std::vector<long>{1, 31, 32}));
  EXPECT_EQ(w->running_routines(), 0u);
}

// At half speed each frame adds 1/120 s of scaled time, so 0.5 s needs 60 frames: still waiting
// after 59, resumed on the next.
TEST(Routines, WaitsStretchWithTheTimeScale) {
  World world;
  Waiter* w = nullptr;
  world.build([&](World& wd) { w = &wd.create_node("n").add_component<Waiter>(); });
  world.time().set_time_scale(0.5f);
  w->Begin(0.5f);
  world.run_frames(59);
  EXPECT_EQ(w->marks.size(), 1u);
  world.run_frames(1);
  EXPECT_EQ(w->marks.size(), 2u);
}

TEST(Routines, EndWhenTheirNodeIsDeactivatedAndNotWhenTheComponentIsDisabled) {
  World world;
  Waiter* w = nullptr;
  Node* parent = nullptr;
  world.build([&](World& wd) {
    parent = &wd.create_node("parent");
    w = &wd.create_node("n", parent).add_component<Waiter>();
  });
  w->Begin(0.1f);
  w->set_enabled(false);
  world.run_frames(6);
  EXPECT_EQ(w->marks.size(), 2u) << "a disabled component's routine still runs";
  // Lets the first routine take its third mark and finish, so the second Begin adds the fourth and
  // nothing else can.
  world.run_frames(1);

  w->set_enabled(true);
  w->Begin(0.1f);
  parent->set_active(false);
  EXPECT_EQ(w->running_routines(), 0u);
  parent->set_active(true);
  world.run_frames(20);
  EXPECT_EQ(w->marks.size(), 4u) << "the stopped routine never resumes after reactivation";
}

class SelfStopper : public Component {
 public:
  int after = 0;
  Routine Run() {
    co_await engine::next_frame();
    // Deactivation from inside the routine must not destroy the coroutine frame while it is
    // executing.
    node().set_active(false);
    ++after;  // still runs: the frame is stopped once the routine suspends
    co_await engine::next_frame();
    ++after;
  }
};

TEST(Routines, ARoutineThatDeactivatesItsOwnNodeStopsSafely) {
  World world;
  SelfStopper* s = nullptr;
  world.build([&](World& wd) { s = &wd.create_node("n").add_component<SelfStopper>(); });
  s->start_routine(s->Run());
  world.run_frames(5);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(s->running_routines(), 0u);
}

class Asker : public Component {
 public:
  engine::Pending<std::string> reply;
  std::string got;
  Routine Ask() { got = co_await reply; }
};

TEST(Routines, AwaitAPendingRequestUntilItIsFulfilled) {
  World world;
  Asker* a = nullptr;
  world.build([&](World& wd) { a = &wd.create_node("n").add_component<Asker>(); });
  a->start_routine(a->Ask());
  world.run_frames(10);
  EXPECT_EQ(a->got, "");
  // Fulfilling from outside the routine is followed by a frame, in which the waiting routine can
  // pick up the value.
  a->reply.fulfil("pong");
  world.run_frames(1);
  EXPECT_EQ(a->got, "pong");
}

class Ticker : public Component {
 public:
  std::vector<long> ticks;
  void start() override {
    invoke_repeating([this] { ticks.push_back(world().time().frame_count()); }, 0.1f, 0.5f);
  }
};

TEST(Routines, RepeatingCallsFireAfterTheFirstDelayThenEveryInterval) {
  World world;
  Ticker* t = nullptr;
  world.build([&](World& wd) { t = &wd.create_node("n").add_component<Ticker>(); });
  world.run_frames(70);
  // Started in frame 1: first call at 0.1 s later (frame 7), then every 30 frames.
  EXPECT_EQ(t->ticks, (std::vector<long>{7, 37, 67}));
  // Calls still alive would fire at frames 97 and 127, both within the next 60 frames. The
  // unchanged count also shows that reactivation does not run start() again.
  t->node().set_active(false);
  t->node().set_active(true);
  world.run_frames(60);
  EXPECT_EQ(t->ticks.size(), 3u) << "deactivation ends repeating calls";
}

}  // namespace
