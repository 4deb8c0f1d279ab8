#pragma once

// The page's host: a WebGL 2 context on the canvas with the desktop's renderer, Web Audio, the
// pointer and the device, around the engine's frame loop on the browser's animation frames.
// The store is saved at the end of every frame that changed it, so a tab that is closed or killed
// keeps what was played.

#include <optional>
#include <string>

#include "engine/host/frame_step.h"
#include "platform/device/package_id.h"

namespace engine {
class World;
}

namespace web {

// The shared step's settings (first scene, frame rate, when the run ends) and the page's own.
struct HostOptions : engine::StepSettings {
  std::string package_id = platform::kDefaultPackageId;
  std::optional<bool> online;
  // Game frames run per drawn frame, each 1/hz s long when above 1.
  int speed = 1;
  // After the first frame, frames run only when the page's script asks (mosquito_step), each
  // 1/hz s: a test then interleaves touches and frames exactly, however slow the machine.
  bool stepped = false;
};

// Sets everything up and starts the loop; returns at once (the browser calls the frames). False
// when the page cannot draw at all (no WebGL 2), with the reason logged and shown.
bool start(engine::World& world, const HostOptions& options);

}  // namespace web
