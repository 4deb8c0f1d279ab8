#include "pilot/recording_components.h"

#include "engine/scene/world.h"

namespace pilot {

void RecorderComponent::update() {
  engine::World& w = world();
  RecordedFrame f;
  f.dt = w.time().unscaled_delta();
  f.screen = w.screen_size();
  f.axis_scale = w.input().axis_scale();
  for (const engine::PointerSample& s : w.input().samples()) f.samples.push_back({s.position, s.down});
  recording.frames.push_back(std::move(f));
}

void ReplayComponent::feed(std::size_t i) {
  if (i >= recording.frames.size()) return;
  engine::World& w = world();
  const RecordedFrame& f = recording.frames[i];
  w.set_screen_size(f.screen);
  w.input().set_axis_scale(f.axis_scale);
  for (const RecordedFrame::Sample& s : f.samples) w.input().push(s.position, s.down);
}

void ReplayComponent::update() {
  ++frames_run;
  feed(frames_run);
}

}  // namespace pilot
