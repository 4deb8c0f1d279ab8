#pragma once

// The root of an interface tree. It covers the window and scales the reference resolution to it.
// Match: scale = (w / ref.x)^(1 - match) * (h / ref.y)^match, so match 0.5 keeps layouts usable in
// both landscape and portrait windows. Expand: scale = min(w / ref.x, h / ref.y), so the whole
// reference rect always fits and a window of another shape only adds room along one side.

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

struct Rect;

enum class CanvasScale { Match, Expand };

class Canvas : public Component {
 public:
  Vec2 reference{1280.0f, 720.0f};
  CanvasScale mode = CanvasScale::Match;
  float match = 0.5f;
  int sort_order = 0;  // higher draws later, on top

  float scale() const;
  // The canvas size in reference units for the current window.
  Vec2 size() const;
  // The world's safe area in reference units.
  Rect safe_rect() const;
  // Reference units per CSS px: what a thing of a fixed size on the page (an ad banner) takes.
  float units_per_css_px() const;
};

}  // namespace engine
