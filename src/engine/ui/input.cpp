#include "engine/ui/input.h"

#include <utility>

namespace engine {

void Input::push(const Vec2& position, bool down) {
  queue_.push_back(PointerSample{position, down});
}

void Input::replay_motion(Vec2 recorded_pixels, Vec2 axes) {
  replayed_.emplace(recorded_pixels, axes);
}

void Input::begin_frame() {
  frame_samples_ = std::exchange(queue_, {});
  motion_ = Vec2{0.0f};
  axes_.reset();
  moved_while_held_ = false;
  if (replayed_) {
    motion_ = replayed_->first;
    axes_ = replayed_->second;
    replayed_.reset();
  }
  if (frame_samples_.empty()) return;
  // A touch that lands somewhere new is not motion: the jump into a press is left out, so the
  // frame's motion is the last position minus the previous frame's end (or this frame's last
  // press).
  Vec2 reference = position_;
  Vec2 held_end = position_;
  bool down = held_;
  for (const PointerSample& s : frame_samples_) {
    if (s.down && !down) reference = s.position;
    if (s.down) held_end = s.position;
    down = s.down;
  }
  moved_while_held_ = held_end != reference;
  const PointerSample& last = frame_samples_.back();
  if (!axes_) motion_ = last.position - reference;
  position_ = last.position;
  held_ = last.down;
}

}  // namespace engine
