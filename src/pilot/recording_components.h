#pragma once

// The components behind Recorder and Replayer; they act in each frame's update.

#include "pilot/pilot.h"
#include "engine/scene/component.h"

namespace pilot {

// Takes each frame's pointer samples (already handed to the interface this frame) and length.
class RecorderComponent : public engine::Component {
 public:
  Recording recording;

 protected:
  void update() override;
};

// Hands the recorded samples of the next frame to the pointer, as a host would before that frame.
class ReplayComponent : public engine::Component {
 public:
  Recording recording;
  std::size_t frames_run = 0;

  // Pushes frame i's samples and view; the replay calls it for frame 0 before the first frame.
  void feed(std::size_t i);
  bool finished() const { return frames_run >= recording.frames.size(); }

 protected:
  void update() override;
};

}  // namespace pilot
