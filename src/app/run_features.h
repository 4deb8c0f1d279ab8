#pragma once

// What a run may do beyond the plain frame loop: the built-in pilot (--autoplay), recording
// (--record) and replay (--replay). attach_run_features is called once the first scene is asked for
// and before the first frame; what it returns is asked after every frame.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

#include "app/options.h"
#include "pilot/pilot.h"

namespace engine {
class World;
}

namespace app {

// What a recording keeps of the run besides its input.
struct RunKept {
  std::uint64_t seed = 0;
  int hz = engine::kDefaultHz;
  bool online = false;
};

struct RunFeatures {
  // True when the run is over (the pilot played its tries, the replay ran out); absent: the run
  // ends after --frames frames, or when the window closes.
  std::function<bool()> finished;
  // Called once after the last frame (writes the recording); returns the run's exit status.
  std::function<int()> finish;
  // The recorded length of the coming frame when a replay dictates it; absent: the host's own.
  std::function<float()> frame_dt;
};

// replay: the recording to play back, already read. The try lines go to lines.
RunFeatures attach_run_features(engine::World& world, const Options& options, const RunKept& kept,
                                std::optional<pilot::Recording> replay, std::ostream& lines);

}  // namespace app
