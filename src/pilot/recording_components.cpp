#include "pilot/recording_components.h"

#include "engine/scene/world.h"
#include "engine/ui/input.h"

namespace pilot {

// A window's run has one frame before its first scene is built, a headless run none: recordings
// and replays both begin with the first scene's first frame, so either plays back in the other.

void RecorderComponent::update() {
  engine::World& w = world();
  if (w.scene_loads() == 0) return;
  RecordedFrame f;
  f.dt = w.time().unscaled_delta();
  f.screen = w.screen_size();
  f.axis_scale = w.input().axis_scale();
  for (const engine::PointerSample& s : w.input().samples())
    f.samples.push_back({s.position, s.down});
  recording.frames.push_back(std::move(f));
}

void ReplayComponent::feed(std::size_t i) {
  if (i >= recording.frames.size()) return;
  engine::World& w = world();
  const RecordedFrame& f = recording.frames[i];
  engine::Vec2 to_window{1.0f};
  if (fit_to_window) {
    const engine::Vec2 screen = w.screen_size();
    if (screen.x > 0.0f && screen.y > 0.0f) to_window = screen / f.screen;
  } else {
    w.set_screen_size(f.screen);
    w.input().set_axis_scale(f.axis_scale);
  }
  // The motion this frame had when it was recorded, worked out as the input works it out.
  engine::Vec2 moved{0.0f};
  if (!f.samples.empty()) {
    engine::Vec2 reference = recorded_position_;
    bool down = recorded_held_;
    for (const RecordedFrame::Sample& s : f.samples) {
      if (s.down && !down) reference = s.position;
      down = s.down;
    }
    moved = f.samples.back().position - reference;
    recorded_position_ = f.samples.back().position;
    recorded_held_ = f.samples.back().down;
  }
  w.input().replay_motion(moved, {moved.x * f.axis_scale, -moved.y * f.axis_scale});
  for (const RecordedFrame::Sample& s : f.samples) w.input().push(s.position * to_window, s.down);
}

void ReplayComponent::update() {
  if (world().scene_loads() == 0) {
    // The frame before the first scene: its samples are for the scene's first frame.
    if (!fed_first_) feed(0);
    fed_first_ = true;
    return;
  }
  ++frames_run;
  feed(frames_run);
}

}  // namespace pilot
