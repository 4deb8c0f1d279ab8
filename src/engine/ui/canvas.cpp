#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

float Canvas::scale() const {
  const Vec2 screen = world().screen_size();
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
    return 1.0f;
  const float m = clamp01(match);
  // Blending in log space keeps the scale between the width and height ratios for any match.
  const float log_scale =
      (1.0f - m) * std::log(screen.x / reference.x) + m * std::log(screen.y / reference.y);
  return std::exp(log_scale);
}

Vec2 Canvas::size() const { return world().screen_size() / scale(); }

}  // namespace engine
