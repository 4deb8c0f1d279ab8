/*
 * Works out how much room the ad banner needs at the bottom of a canvas and moves or shrinks a
 * rect to match.
 */
#include "content/kit/banner_strip.h"

#include <algorithm>

#include "content/kit/ui_kit.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace content {

const engine::Canvas* canvas_of(const engine::Node& node) {
  for (const engine::Node* up = &node; up; up = up->parent())
    if (const auto* canvas = up->get_component<engine::Canvas>()) return canvas;
  return nullptr;
}

float banner_band(const engine::Canvas& canvas) {
  // At 2 units per CSS px the strip is (50 + 24) * 2 = 148 units; at 1 it would be 74, so
  // kBannerBand's 100 holds.
  return std::max(ui::kBannerBand, (kBannerHeightCss + kBannerGapCss) * canvas.units_per_css_px());
}

void BannerClearance::follow() {
  auto* rect = node().get_component<engine::UiRect>();
  const engine::Canvas* canvas = canvas_of(node());
  if (!rect || !canvas) return;
  const float band = banner_band(*canvas);
  if (sizes) rect->size.y = size_base - size_per_band * band;
  rect->position.y = position_base - position_per_band * band;
}

}  // namespace content
