#pragma once

// One run of the game on the host the options choose: the world with its scenes and services, the
// pilot, recording or replay, and the host driving the shared frame step. main() wraps it in the
// process's own business (the command line, the settings file, the store's file and lock).

#include <iosfwd>
#include <optional>

#include "app/options.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/services/settings.h"

namespace engine {
class PrefStore;
}

namespace app {

// replay: the recording of --replay, already read. The pilot's and the replay's try lines go to
// lines. Returns the exit status. The world lives inside, so every component is gone before the
// store's final save.
int run_game(engine::PrefStore& store, const Options& options, const platform::Settings& settings,
             const platform::AdSimulation& ads, std::optional<pilot::Recording> replay,
             std::ostream& lines);

}  // namespace app
