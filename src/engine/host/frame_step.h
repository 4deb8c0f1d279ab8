#pragma once

// The frame step every host drives: the desktop window, the browser page and headless runs. It
// asks for the first scene, gives the world the host's view and the pointer its scale, and decides
// each frame's length; a host only feeds it events and draws. Since every host runs this one step,
// a run, and a recording of it, plays the same on all of them.

#include <functional>
#include <optional>
#include <string>

#include "engine/base/math.h"

namespace engine {

class World;

// Frames per second when none is chosen, and the rates a run may choose: no device plays slower
// than 10 Hz, and below 3 Hz a frame would outlast the physics one frame may run.
inline constexpr int kDefaultHz = 60;
inline constexpr int kLowestHz = 10;
inline constexpr int kHighestHz = 1000;
// The screen of a run without a window, and the window's size when none is chosen.
inline constexpr int kDefaultScreenWidth = 1280;
inline constexpr int kDefaultScreenHeight = 720;
// A longer gap on a host's clock (a stall, a debugger) runs as this much game time, so nothing
// jumps through a wall.
inline constexpr float kLongestFrame = 0.1f;

// What the host shows the world in, this frame.
struct HostView {
  // The drawn size in pixels.
  Vec2 pixels{0.0f};
  // Drawn pixels per unit of the host's own measure of the pointer (a window coordinate on the
  // desktop, a CSS px in the browser).
  float pixels_per_point = 1.0f;
  // The pointer is a finger on a touch screen (a phone's or a tablet's browser).
  bool touch = false;
};

// A finger's axis units per point: a 360-point-high phone's figure when the axes counted units of
// a 720-high screen.
inline constexpr float kTouchUnitsPerPoint = 2.0f;

// The pointer's axis units per drawn pixel in this view, which is how far a drag turns the
// mosquito. A mouse: the same share of the screen's height turns as far on every screen. A
// finger: the same length of drag turns as far on every screen, so a tablet's finger travels no
// farther than a phone's.
float pointer_scale(const HostView& view);

struct StepSettings {
  // Built at the end of the first frame, once the host has provided its services, so none of its
  // components becomes active without them. Empty: the world brings its own scene.
  std::string first_scene;
  // Frames per second: a frame of a host without a clock lasts exactly 1/hz s, and so does the
  // first frame of a host with one; a window runs at most hz frames a second.
  int hz = kDefaultHz;
  // Asked after every frame; true ends the run (the pilot has played its tries, a replay ran out).
  std::function<bool()> finished;
  // A replay: the recorded length of the coming frame, which wins over the host's clock.
  std::function<float()> frame_dt;
};

class FrameStep {
 public:
  FrameStep(World& world, StepSettings settings);

  // Runs one frame. view: absent on a host without a window, whose world keeps the screen it has
  // (a replay gives it the recorded one). elapsed: the seconds since the previous frame on the
  // host's clock; absent: a frame of exactly 1/hz s.
  void frame(const std::optional<HostView>& view, std::optional<double> elapsed);

  // The length frame() gives the coming frame.
  float next_dt(std::optional<double> elapsed) const;
  // 1/hz s.
  float frame_length() const;
  bool finished() const { return settings_.finished && settings_.finished(); }
  // A replay feeds the pointer; the host's own pointer is not game input.
  bool replaying() const { return static_cast<bool>(settings_.frame_dt); }
  long frames() const { return frames_; }
  int hz() const { return settings_.hz; }

 private:
  World& world_;
  StepSettings settings_;
  long frames_ = 0;
};

}  // namespace engine
