#pragma once

#include "engine/scene/component.h"

namespace engine {

// Marks its node for the off-screen indicator (see IndicatorOverlay); its enabled flag says
// whether the indicator shows.
class TargetMarker : public Component {};

}  // namespace engine
