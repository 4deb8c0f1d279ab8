/*
 * Rescales creatives every frame from the geometry they were built with, so that a change of
 * canvas scale is followed without rounding or growth piling up.
 */
#include "platform/adsim/page_sized.h"

#include <cmath>
#include <functional>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace platform::adsim {

float units_per_css_px(const engine::Node& node) {
  for (const engine::Node* up = &node; up; up = up->parent())
    if (const auto* canvas = up->get_component<engine::Canvas>()) return canvas->units_per_css_px();
  return 1.0f;
}

void PageSized::follow() {
  // Recorded once, before the first scaling. Nodes added below later are not scaled, and the
  // recorded rects and texts must outlive the updates.
  if (built_.empty()) {
    std::function<void(engine::Node&)> note = [&](engine::Node& n) {
      auto* rect = n.get_component<engine::UiRect>();
      auto* text = n.get_component<engine::Text>();
      if (rect)
        built_.push_back({rect, rect->position, rect->size, text, text ? text->font_size : 0.0f});
      for (engine::Node* child : n.children()) note(*child);
    };
    note(node());
  }
  const float k = units_per_css_px(node());
  // Always multiplied from the built values: at k = 2 a height of 50 stays 100 instead of doubling
  // each frame.
  for (const Built& b : built_) {
    b.rect->position = b.position * k;
    b.rect->size = b.size * k;
    if (b.text) b.text->font_size = b.font_size * k;
  }
}

void PageMargin::follow() {
  auto* rect = node().get_component<engine::UiRect>();
  if (!rect) return;
  if (!known_) {
    built_ = rect->position;
    known_ = true;
  }
  const float margin = margin_css * units_per_css_px(node());
  // Anchored at a corner: the offset's sign says which way is in.
  for (int axis = 0; axis < 2; ++axis) {
    const float at = built_[axis];
    // With a margin of 48 units, an offset of -10 becomes -48, while 60 stays 60.
    rect->position[axis] = std::copysign(std::max(std::abs(at), margin), at);
  }
}

}  // namespace platform::adsim
