#pragma once

// The desktop host: an SDL2 window with an OpenGL renderer, sound, pointer input and the desktop
// device, around the engine's frame loop.

#include <optional>
#include <string>

#include "engine/host/frame_step.h"
#include "platform/device/package_id.h"

namespace engine {
class World;
}

namespace desktop {

// The shared step's settings (first scene, frame rate, when the run ends, a replay's frame
// lengths) and the window's own.
struct Options : engine::StepSettings {
  // Frames to run before returning; -1 runs until the window closes or Escape is pressed.
  int frames = -1;
  // When set, the last frame is written there as PNG.
  std::string screenshot;
  int width = engine::kDefaultScreenWidth;
  int height = engine::kDefaultScreenHeight;
  // Overrides the reachability found on the machine's interfaces (--online / --offline).
  std::optional<bool> online;
  // The app's package identifier, from the settings.
  std::string package_id = platform::kDefaultPackageId;
  bool fullscreen = false;
  // The file that keeps the window's placement between runs ("" remembers nothing), and whether
  // the command line chose size or full-screen for this run, which then wins over the file.
  std::string window_memory;
  bool placement_from_command_line = false;
};

// Opens the window, provides the desktop device and the audio device to the world, runs the shared
// step until quit (or `frames` frames) at most hz frames a second, and writes the screenshot of the
// last frame when asked.
// Returns the exit status: 0 on success, 1 when the window, GL or the screenshot failed.
int run(engine::World& world, const Options& options);

}  // namespace desktop
