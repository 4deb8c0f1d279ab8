#pragma once

// What a run may do beyond the plain frame loop: the built-in pilot (--autoplay), pointer input
// recording and replay (--record, --replay). attach_run_features is called once the first scene is
// loaded and before the first frame; what it returns is asked after every frame.

#include <functional>

#include "app/options.h"

namespace engine {
class World;
}

namespace app {

struct RunFeatures {
  // True when the run is over (the pilot played its tries, the replay ran out); absent: the run
  // ends after --frames frames, or when the window closes.
  std::function<bool()> finished;
  // Called once after the last frame (writes the recording); returns the run's exit status.
  std::function<int()> finish;
  // The length of the coming frame when a replay dictates it (a recording made in a window);
  // absent: the host's own.
  std::function<float()> frame_dt;
};

RunFeatures attach_run_features(engine::World& world, const Options& options);

}  // namespace app
