#pragma once

// The components behind Recorder and Replayer; they act in each frame's update.

#include "engine/scene/component.h"
#include "pilot/pilot.h"

namespace pilot {

// Takes each frame's pointer samples (already handed to the interface this frame) and length.
class RecorderComponent : public engine::Component {
 public:
  Recording recording;

 protected:
  void update() override;
};

// Hands the recorded samples of the next frame to the pointer, as a host would before that frame.
// Headless, the world takes each frame's recorded view. In a window the window keeps its own size:
// the recorded positions are mapped into it, and the steering gets the recorded motion unchanged,
// so the run is the same in a window of any size.
class ReplayComponent : public engine::Component {
 public:
  Recording recording;
  std::size_t frames_run = 0;
  bool fit_to_window = false;

  // Pushes frame i's samples and view; the replay calls it for frame 0 before the first frame.
  void feed(std::size_t i);
  bool finished() const { return frames_run >= recording.frames.size(); }

 protected:
  void update() override;

 private:
  // The recorded pointer as the recorded run's input saw it, to give each frame its motion.
  engine::Vec2 recorded_position_{0.0f};
  bool recorded_held_ = false;
  bool fed_first_ = false;
};

}  // namespace pilot
