#include "app/run_features.h"

namespace app {

// The pilot and the recorder are wired in here as they land; a plain run needs neither.
RunFeatures attach_run_features(engine::World& /*world*/, const Options& /*options*/) { return {}; }

}  // namespace app
