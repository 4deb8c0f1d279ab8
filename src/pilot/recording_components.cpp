#include "pilot/recording_components.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace pilot {

namespace {

// Where a recorded press lands in this window: on the same control, at the same place within it,
// since controls keep to the edges and the centre rather than scaling with the window. A press on
// nothing, or on something that fills the screen, maps in proportion.
engine::Vec2 to_window(engine::World& w, engine::Vec2 p, engine::Vec2 recorded_screen) {
  const engine::Vec2 screen = w.screen_size();
  const engine::Vec2 linear = p * screen / recorded_screen;
  if (screen == recorded_screen) return p;
  w.set_screen_size(recorded_screen);
  engine::Node* hit = w.ui().hit_test(p);
  const engine::UiRect* rect = hit ? hit->get_component<engine::UiRect>() : nullptr;
  const engine::Rect then = rect ? rect->touch_rect() : engine::Rect{};
  w.set_screen_size(screen);
  if (!rect || then.size().x <= 0.0f || then.size().y <= 0.0f) return linear;
  const engine::Rect now = rect->touch_rect();
  return now.min + (p - then.min) / then.size() * now.size();
}

}  // namespace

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
  const engine::Vec2 screen = w.screen_size();
  const bool map = fit_to_window && screen.x > 0.0f && screen.y > 0.0f;
  if (!fit_to_window) {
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
  for (const RecordedFrame::Sample& s : f.samples)
    w.input().push(map ? to_window(w, s.position, f.screen) : s.position, s.down);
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
