#include "engine/ui/indicator_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {

Rect IndicatorOverlay::frame() const {
  if (const UiRect* r = node().get_component<UiRect>()) return r->screen_rect();
  return Rect{Vec2{0.0f}, world().screen_size()};
}

namespace {

bool overlaps(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Slides an arrow along the edge it sits on, lo..hi, until it covers no text: to whichever side
// of the text in its way is nearer, and on past the next. An edge full of text leaves it where
// it was.
Vec2 clear_of_text(Vec2 at, float size, const Vec2& lo, const Vec2& hi,
                   const std::vector<Rect>& texts) {
  const int along = (std::abs(at.x - lo.x) < 0.5f || std::abs(at.x - hi.x) < 0.5f) ? 1 : 0;
  const float half = size * 0.5f;
  auto covers = [&](Vec2 p) {
    const Rect box{p - Vec2(half), p + Vec2(half)};
    for (const Rect& t : texts)
      if (overlaps(box, t)) return &t;
    return static_cast<const Rect*>(nullptr);
  };
  const Rect* in_way = covers(at);
  if (!in_way) return at;
  Vec2 best = at;
  float best_move = 1e9f;
  for (int dir : {-1, 1}) {
    Vec2 p = at;
    const Rect* t = in_way;
    // Each step passes one text; there are only so many.
    for (std::size_t step = 0; t && step <= texts.size(); ++step) {
      p[along] = dir < 0 ? t->min[along] - half - 1.0f : t->max[along] + half + 1.0f;
      t = covers(p);
    }
    const bool inside = p[along] >= lo[along] && p[along] <= hi[along];
    if (!t && inside && std::abs(p[along] - at[along]) < best_move) {
      best = p;
      best_move = std::abs(p[along] - at[along]);
    }
  }
  return best;
}

}  // namespace

std::vector<Indicator> place_indicators(const World& world, const IndicatorOverlay& overlay,
                                        float scale, float grow) {
  std::vector<Indicator> out;
  const Camera* camera = world.main_camera();
  if (!camera) return out;
  const Rect frame = overlay.frame();
  // The mosquito flies at the screen's centre: arrows point from there, kept inside the frame.
  const Vec2 from = glm::clamp(world.screen_size() * 0.5f, frame.min, frame.max);
  const float margin = overlay.edge_margin * scale;
  const Vec2 lo = glm::min(frame.min + Vec2(margin), from);
  const Vec2 hi = glm::max(frame.max - Vec2(margin), from);
  // Arrows keep off every text shown (a message, an instruction), so none is ever hidden.
  std::vector<Rect> texts;
  for (const Text* text : world.components_of_type<Text>())
    if (text->active_and_enabled() && !text->text.empty())
      if (const UiRect* r = text->node().get_component<UiRect>()) texts.push_back(r->screen_rect());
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
    if (glm::length(d) < 1e-3f) d = {0.0f, 1.0f};
    float t = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
      if (std::abs(d[axis]) < 1e-6f) continue;
      const float edge = d[axis] > 0.0f ? hi[axis] : lo[axis];
      t = std::min(t, (edge - from[axis]) / d[axis]);
    }
    const float size = overlay.arrow_size * scale * grow;
    out.push_back(
        {true, clear_of_text(from + d * t, size, lo, hi, texts), glm::normalize(d), size});
  }
  return out;
}

}  // namespace engine
