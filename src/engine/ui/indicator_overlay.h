#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

struct Rect;
class World;

// While active, the renderer draws an indicator for every enabled TargetMarker: a box around the
// marked point when it lies inside the overlay's frame, an arrow at the frame's edge pointing to
// it otherwise. The frame is the overlay's own UiRect (so a screen can leave out its HUD and the
// banner), else the whole window.
class IndicatorOverlay : public Component {
 public:
  Vec4 color{1.0f, 0.25f, 0.2f, 1.0f};
  float box_size = 48.0f;     // reference units
  float arrow_size = 40.0f;   // reference units
  float edge_margin = 40.0f;  // reference units, from the frame's edge to an arrow's centre

  // The frame in window pixels.
  Rect frame() const;
};

struct Indicator {
  bool arrow = false;  // else a box around `at`
  Vec2 at{0.0f};       // centre, window pixels
  Vec2 dir{0.0f, 1.0f};
  float size = 0.0f;  // side, window pixels
};

// Where the overlay's indicators go this frame, `scale` pixels per reference unit; `grow` scales
// every indicator (the renderer's pulse).
std::vector<Indicator> place_indicators(const World& world, const IndicatorOverlay& overlay,
                                        float scale, float grow = 1.0f);

}  // namespace engine
