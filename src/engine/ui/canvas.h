#pragma once

// The root of an interface tree. It covers the window and scales the reference resolution to it:
// scale = (w / ref.x)^(1 - match) * (h / ref.y)^match, so match 0.5 keeps layouts usable in both
// landscape and portrait windows.

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 reference{1280.0f, 720.0f};
  float match = 0.5f;
  int sort_order = 0;  // higher draws later, on top

  float scale() const;
  // The canvas size in reference units for the current window.
  Vec2 size() const;
};

}  // namespace engine
