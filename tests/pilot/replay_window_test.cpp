// A recording replayed in a window of another size: the window keeps its size, the recorded
// pointer is mapped into it, and the run writes the same lines and leaves the same store.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/ui/input.h"
#include "pilot/pilot.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;

struct Recorded {
  pilot::Recording recording;
  std::string lines;
  std::vector<std::string> store;
};

Recorded record_two_tries() {
  Recorded r;
  GameWorld g(21);
  engine::LogCapture quiet;
  EXPECT_TRUE(g.world.load_scene_now(content::first_scene()));
  pilot::Recorder recorder(g.world, 8);
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 2, out);
  for (long f = 0; f < 20000 && !pilot.finished(); ++f) g.world.run_frames(1);
  EXPECT_TRUE(pilot.finished());
  r.recording = recorder.recording();
  r.lines = out.str();
  r.store = content_test::store_dump(g.world.prefs());
  return r;
}

TEST(ReplayInAWindow, AnyWindowSizeReproducesTheLinesAndTheStore) {
  const Recorded recorded = record_two_tries();
  ASSERT_FALSE(recorded.lines.empty());
  for (const engine::Vec2 window : {engine::Vec2{1280.0f, 720.0f}, engine::Vec2{900.0f, 700.0f},
                                    engine::Vec2{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    GameWorld g(12345);
    engine::LogCapture quiet;
    // The loading scene draws nothing, so the replay's reseed comes before any draw of the level.
    ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
    std::ostringstream out;
    pilot::Replayer replayer(g.world, recorded.recording, out, true);
    for (long f = 0; f < 20000 && !replayer.finished(); ++f) {
      // As the desktop host does before each frame: its window's size and pointer scale.
      g.world.set_screen_size(window);
      g.world.input().set_axis_scale(1080.0f / window.x);
      g.world.frame(replayer.next_frame_dt());
    }
    EXPECT_EQ(out.str(), recorded.lines);
    EXPECT_EQ(content_test::store_dump(g.world.prefs()), recorded.store);
  }
}

}  // namespace
