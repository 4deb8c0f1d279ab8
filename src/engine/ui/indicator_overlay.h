#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

// While active, the renderer draws an indicator for every enabled TargetMarker: a box around the
// marked point when it is on screen, an arrow at the screen's edge pointing to it otherwise.
class IndicatorOverlay : public Component {
 public:
  Vec4 color{1.0f, 0.25f, 0.2f, 1.0f};
  float box_size = 48.0f;     // reference units
  float arrow_size = 40.0f;   // reference units
  float edge_margin = 40.0f;  // reference units
};

}  // namespace engine
