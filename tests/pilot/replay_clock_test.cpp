// A run on a host with a clock (a window, a page) has frames of uneven length and a first frame,
// before its first scene, that no recording keeps: its replay through the same frame step, where
// every frame's length comes from the recording, ends with the same lines and store.

#include <gtest/gtest.h>

#include <sstream>

#include "content/scenes/scenes.h"
#include "engine/host/frame_step.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "pilot/pilot.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;

struct Played {
  std::string lines;
  std::vector<std::string> store;
  pilot::Recording recording;
  long frames = 0;
};

// A clock that runs unevenly around 60 Hz, the same on every run.
double uneven_elapsed(long frame) { return 1.0 / 60.0 + 0.004 * ((frame * 3) % 5 - 2) / 2.0; }

Played record_on_a_clock(int hz) {
  GameWorld g(21);
  engine::LogCapture quiet;
  pilot::Recorder recorder(g.world, 8, hz);
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 1, out);
  engine::StepSettings settings;
  settings.first_scene = content::first_scene();
  settings.hz = hz;
  settings.finished = [&] { return pilot.finished(); };
  engine::FrameStep step(g.world, settings);
  const engine::HostView view{{1280.0f, 720.0f}};
  while (!step.finished() && step.frames() < 20000) step.frame(view, uneven_elapsed(step.frames()));
  EXPECT_TRUE(pilot.finished());
  return {out.str(), content_test::store_dump(g.world.prefs()), recorder.recording(),
          step.frames()};
}

Played replay(const pilot::Recording& recording) {
  GameWorld g(12345);
  engine::LogCapture quiet;
  std::ostringstream out;
  pilot::Replayer replayer(g.world, recording, out);
  engine::StepSettings settings;
  settings.first_scene = content::first_scene();
  settings.hz = recording.hz;
  settings.finished = [&] { return replayer.finished(); };
  settings.frame_dt = [&] { return replayer.next_frame_dt(); };
  engine::FrameStep step(g.world, settings);
  while (!step.finished() && step.frames() < 20000) step.frame(std::nullopt, std::nullopt);
  return {out.str(), content_test::store_dump(g.world.prefs()), {}, step.frames()};
}

TEST(ReplayOfAClock, UnevenFramesAndTheUnrecordedFirstFrameReplayExactly) {
  for (const int hz : {60, 30}) {
    SCOPED_TRACE(hz);
    const Played recorded = record_on_a_clock(hz);
    ASSERT_NE(recorded.lines.find("\"level\":1"), std::string::npos);
    ASSERT_FALSE(recorded.recording.frames.empty());
    // The recording starts with the first scene's first frame, which the clock measured.
    EXPECT_NE(recorded.recording.frames.front().dt, 1.0f / static_cast<float>(hz));
    const Played again = replay(recorded.recording);
    EXPECT_EQ(again.lines, recorded.lines);
    EXPECT_EQ(again.store, recorded.store);
    // Ended by the pilot and by the recording's last frame: not a frame more or less.
    EXPECT_EQ(again.frames, recorded.frames);
  }
}

// The first scene's frame gets the recording's first frame of input once, whether the replay was
// made before that scene (a window's run) or after it (a headless one).
TEST(ReplayOfAClock, TheFirstRecordedFrameIsFedOnceToTheFirstScenesFrame) {
  pilot::Recording recording;
  pilot::RecordedFrame first;
  first.dt = 1.0f / 60.0f;
  first.screen = {1280.0f, 720.0f};
  first.axis_scale = 1.0f;
  first.samples = {{{100.0f, 100.0f}, true}, {{140.0f, 90.0f}, true}};
  recording.frames = {first, first};
  recording.frames[1].samples.clear();
  for (const bool before_the_scene : {true, false}) {
    SCOPED_TRACE(before_the_scene ? "made before the first scene" : "made after it");
    engine::World world;
    std::ostringstream out;
    std::optional<pilot::Replayer> replayer;
    if (before_the_scene) {
      replayer.emplace(world, recording, out);
      world.run_frames(1);
      EXPECT_TRUE(world.input().samples().empty()) << "the frame before the scene is not recorded";
    }
    world.register_scene("Room", [](engine::World&) {});
    world.load_scene_now("Room");
    if (!before_the_scene) replayer.emplace(world, recording, out);
    world.run_frames(1);
    EXPECT_EQ(world.input().samples().size(), 2u);
    EXPECT_FLOAT_EQ(world.input().motion_x(), 40.0f);
    world.run_frames(1);
    EXPECT_TRUE(world.input().samples().empty());
  }
}

}  // namespace
