#pragma once

namespace engine {

// Frame and physics time. Frame durations are scaled by time_scale; the physics step length is
// fixed, and the time scale changes how many physics steps a frame runs instead.
class Time {
 public:
  static constexpr float kFixedDelta = 0.02f;
  static constexpr float kMaxStepTimePerFrame = 1.0f / 3.0f;

  float delta() const { return delta_; }
  float unscaled_delta() const { return unscaled_delta_; }
  float smooth_delta() const { return smooth_delta_; }
  float fixed_delta() const { return kFixedDelta; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0.0f ? 0.0f : s; }
  // While paused (a full-screen ad), frames pass no scaled time whatever the time scale, so game
  // time, physics and timed routines stand still and resume exactly where they were.
  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  double time() const { return time_; }
  double unscaled_time() const { return unscaled_time_; }
  long frame_count() const { return frame_count_; }

  // Called by the world at the start of each frame.
  void begin_frame(float unscaled_dt) {
    unscaled_delta_ = unscaled_dt;
    delta_ = paused_ ? 0.0f : unscaled_dt * time_scale_;
    smooth_delta_ = frame_count_ == 0 ? delta_ : smooth_delta_ + (delta_ - smooth_delta_) * 0.2f;
    time_ += delta_;
    unscaled_time_ += unscaled_dt;
    ++frame_count_;
  }

 private:
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float smooth_delta_ = 0.0f;
  float time_scale_ = 1.0f;
  bool paused_ = false;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  long frame_count_ = 0;
};

}  // namespace engine
