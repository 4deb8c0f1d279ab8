/*
 * Projects each live marker through the main camera, then gives it a box where the point shows
 * inside the frame or an arrow on the frame's edge where it does not. Nothing is kept between
 * calls.
 */
#include "engine/ui/indicator_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/ui_rect.h"

namespace engine {

Rect IndicatorOverlay::frame() const {
  if (const UiRect* r = node().get_component<UiRect>()) return r->screen_rect();
  return Rect{Vec2{0.0f}, world().screen_size()};
}

std::vector<Indicator> place_indicators(const World& world, const IndicatorOverlay& overlay,
                                        float scale, float grow) {
  std::vector<Indicator> out;
  const Camera* camera = world.main_camera();
  if (!camera) return out;
  const Rect frame = overlay.frame();
  // The mosquito flies at the screen's centre: arrows point from there, kept inside the frame.
  const Vec2 from = glm::clamp(world.screen_size() * 0.5f, frame.min, frame.max);
  const float margin = overlay.edge_margin * scale;
  // Including from in both bounds keeps lo <= from <= hi even when the margins exceed the frame,
  // so t below cannot turn negative.
  const Vec2 lo = glm::min(frame.min + Vec2(margin), from);
  const Vec2 hi = glm::max(frame.max - Vec2(margin), from);
  for (const TargetMarker* marker : world.components_of_type<TargetMarker>()) {
    if (!marker->active_and_enabled() || marker->node().destroy_pending()) continue;
    const Vec3 p = camera->world_to_screen(marker->node().position());
    const bool in_front = p.z > camera->near_plane;
    if (in_front && frame.contains(Vec2(p))) {
      out.push_back({false, Vec2(p), Vec2{0.0f, 1.0f}, overlay.box_size * scale * grow});
      continue;
    }
    // Behind the camera the projection is mirrored through the centre; turn it back.
    Vec2 d = Vec2(p) - world.screen_size() * 0.5f;
    if (!in_front) d = -d;
    // A marker straight behind projects to the centre and has no direction to normalise; it gets a
    // downward arrow.
    if (glm::length(d) < 1e-3f) d = {0.0f, 1.0f};
    float t = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
      if (std::abs(d[axis]) < 1e-6f) continue;
      const float edge = d[axis] > 0.0f ? hi[axis] : lo[axis];
      // The nearer edge along d wins: from (640, 360), hi (1240, 680) and d (300, 100) give min(2,
      // 3.2) = 2, so the arrow sits at (1240, 560).
      t = std::min(t, (edge - from[axis]) / d[axis]);
    }
    out.push_back({true, from + d * t, glm::normalize(d), overlay.arrow_size * scale * grow});
  }
  return out;
}

}  // namespace engine
