/*
 * Passes the host's view to the world, chooses the frame's length and runs one world frame.
 */
#include "engine/host/frame_step.h"

#include <algorithm>
#include <utility>

#include "engine/scene/world.h"
#include "engine/ui/input.h"

namespace engine {

float pointer_scale(const HostView& view) {
  // At 3 pixels per point a finger gets 2/3 unit per pixel, so 30 points (90 pixels) give 60
  // units.
  if (view.touch && view.pixels_per_point > 0.0f)
    return kTouchUnitsPerPoint / view.pixels_per_point;
  return pointer_axis_scale(view.pixels);
}

FrameStep::FrameStep(World& world, StepSettings settings)
    : world_(world), settings_(std::move(settings)) {
  if (settings_.hz <= 0) settings_.hz = kDefaultHz;
  if (!settings_.first_scene.empty()) world_.load_scene(settings_.first_scene);
}

float FrameStep::frame_length() const { return 1.0f / static_cast<float>(settings_.hz); }

float FrameStep::next_dt(std::optional<double> elapsed) const {
  if (settings_.frame_dt) return settings_.frame_dt();
  if (!elapsed || frames_ == 0) return frame_length();
  // A replay's length has already returned unclamped; here a 0.25 s gap becomes 0.1 and a negative
  // one 0.
  return std::clamp(static_cast<float>(*elapsed), 0.0f, kLongestFrame);
}

void FrameStep::frame(const std::optional<HostView>& view, std::optional<double> elapsed) {
  if (view) {
    world_.set_screen_size(view->pixels);
    world_.set_pixel_density(view->pixels_per_point);
    world_.input().set_axis_scale(pointer_scale(*view));
  }
  world_.frame(next_dt(elapsed));
  // Counted after next_dt() has run, so the first frame still sees 0 there.
  ++frames_;
}

}  // namespace engine
