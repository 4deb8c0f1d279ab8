#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace engine {

float Canvas::scale() const {
  const Vec2 screen = world().screen_size();
  if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
    return 1.0f;
  if (mode == CanvasScale::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
  const float m = clamp01(match);
  // Blending in log space keeps the scale between the width and height ratios for any match.
  const float log_scale =
      (1.0f - m) * std::log(screen.x / reference.x) + m * std::log(screen.y / reference.y);
  return std::exp(log_scale);
}

Vec2 Canvas::size() const { return world().screen_size() / scale(); }

float Canvas::units_per_css_px() const { return world().pixel_density() / scale(); }

Rect Canvas::safe_rect() const {
  const ScreenInsets in = world().safe_area();
  const Vec2 full = size();
  const float s = scale();
  // Insets larger than the screen leave an empty rect in the middle rather than a reversed one.
  const Vec2 lo{std::max(in.left, 0.0f) / s, std::max(in.top, 0.0f) / s};
  const Vec2 hi{full.x - std::max(in.right, 0.0f) / s, full.y - std::max(in.bottom, 0.0f) / s};
  const Vec2 mid = glm::clamp((lo + hi) * 0.5f, Vec2{0.0f}, full);
  return Rect{glm::min(lo, mid), glm::max(hi, mid)};
}

}  // namespace engine
