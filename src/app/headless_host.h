#pragma once

// The headless host: no window, no sound, a device that reaches the internet only when told to,
// and the shared frame step run as fast as the machine goes, every frame exactly 1/hz s. Tests,
// the pilot, benchmarks and scripts run the game here.

#include <string>

#include "engine/host/frame_step.h"
#include "platform/device/package_id.h"

namespace engine {
class World;
}

namespace app {

// The shared step's settings and the host's own.
struct HeadlessOptions : engine::StepSettings {
  // Frames to run; -1: until the step says the run is finished.
  int frames = -1;
  // The screen the world is shown on, as a window of this size would show it (a replay shows
  // each frame as recorded instead).
  int width = engine::kDefaultScreenWidth;
  int height = engine::kDefaultScreenHeight;
  bool online = false;
  std::string package_id = platform::kDefaultPackageId;
};

// Provides the headless device, runs the frames and takes the device back; the world is left
// with whatever the last frame made of it.
void run_headless(engine::World& world, const HeadlessOptions& options);

}  // namespace app
