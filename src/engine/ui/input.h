#pragma once

// The pointer: mouse and touch arrive as one pointer. The host pushes samples as they happen (in
// window pixels, origin top-left, y down); the world consumes them at the start of each frame's
// pointer pass. The pointer-motion axes give this frame's motion times the axis scale, x to the
// right and y upwards, as a phone's touch axes do. The jump to where a new press lands is not
// motion: a touch that begins somewhere else starts from zero.
//
// Hosts set the axis scale with pointer_axis_scale, so the axes count reference units of a screen
// kPointerReferenceHeight high: a swipe over a given share of the screen's height moves the axes
// as far on any window size and pixel density.

#include <optional>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace engine {

inline constexpr float kPointerReferenceHeight = 720.0f;

// Axis units per pixel on a screen of this many pixels (drawable, not points): 1 at 720 high.
inline float pointer_axis_scale(Vec2 screen_pixels) {
  return screen_pixels.y > 0.0f ? kPointerReferenceHeight / screen_pixels.y : 0.0f;
}

struct PointerSample {
  Vec2 position{0.0f};
  bool down = false;
};

class Input {
 public:
  // host side
  void push(const Vec2& position, bool down);
  // Axis units per window pixel; hosts set it from the screen size (pointer_axis_scale).
  void set_axis_scale(float scale) { axis_scale_ = scale; }
  float axis_scale() const { return axis_scale_; }

  // Replays: the next frame's axes and motion exactly as a recorded run saw them, whatever the
  // pushed positions (mapped into this window) give. Pixels are the recorded run's.
  void replay_motion(Vec2 recorded_pixels, Vec2 axes);

  // game side, valid during a frame
  float motion_x() const { return axes_ ? axes_->x : motion_.x * axis_scale_; }
  float motion_y() const { return axes_ ? axes_->y : -motion_.y * axis_scale_; }
  Vec2 motion_pixels() const { return motion_; }
  // The pointer moved this frame (a replay: it moved in the recorded run).
  bool moved() const { return motion_ != Vec2{0.0f}; }
  // The pointer moved this frame while it was held, before any release in it: the step to where
  // it lifts does not count.
  bool moved_while_held() const { return moved_while_held_; }
  bool held() const { return held_; }
  Vec2 position() const { return position_; }

  // engine side: takes this frame's samples and computes the motion.
  void begin_frame();
  const std::vector<PointerSample>& samples() const { return frame_samples_; }

 private:
  std::vector<PointerSample> queue_;
  std::vector<PointerSample> frame_samples_;
  Vec2 position_{0.0f};
  Vec2 motion_{0.0f};
  std::optional<Vec2> axes_;
  std::optional<std::pair<Vec2, Vec2>> replayed_;  // pixels and axes for the next frame
  bool held_ = false;
  bool moved_while_held_ = false;
  float axis_scale_ = 0.1f;
};

}  // namespace engine
