/*
 * Watches the label's text and restarts a clock whenever it changes. While the text equals
 * asideText, one eased factor moves position, size and font size from the values stored by awake()
 * to the corner; for other text the factor is 0, which puts them straight back.
 */
#include "game/feedback/WarningPlacement.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace game {

void WarningPlacement::awake() {
  if (auto* r = get_component<engine::UiRect>()) {
    rest_at_ = r->position;
    rest_size_ = r->size;
  }
  if (auto* t = get_component<engine::Text>()) rest_font_ = t->font_size;
}

void WarningPlacement::update() {
  auto* text = get_component<engine::Text>();
  auto* rect = get_component<engine::UiRect>();
  if (!text || !rect) return;
  // Setting the same message again does not restart the clock.
  if (text->text != shown_) {
    shown_ = text->text;
    t_ = 0.0f;
  }
  t_ += world().time().delta();
  const bool goes_aside = shown_ == asideText;
  aside_ = goes_aside ? std::clamp((t_ - showSeconds) / std::max(glideSeconds, 0.01f), 0.0f, 1.0f)
                      : 0.0f;
  const float e = aside_ * aside_ * (3.0f - 2.0f * aside_);
  // The position that puts the label's top left at the corner place, in its own anchoring.
  const engine::Node* parent = node().parent();
  const auto* frame = parent ? parent->get_component<engine::UiRect>() : nullptr;
  const engine::Vec2 parent_size = frame ? frame->rect().size() : engine::Vec2{0.0f};
  // For example, with pivot and anchor both at 0.5 and a parent of 800 by 600, x is 20 + 170 - 400
  // = -210 and y is 84 + 22 - 300 = -194.
  const engine::Vec2 corner = asideAt + rect->pivot * asideSize - rect->anchor_min * parent_size;
  rect->position = rest_at_ + (corner - rest_at_) * e;
  rect->size = rest_size_ + (asideSize - rest_size_) * e;
  text->font_size = rest_font_ + (asideFont - rest_font_) * e;
  // Alignment cannot be blended, so it switches half way through the glide.
  text->align = e > 0.5f ? engine::TextAlign::Left : engine::TextAlign::Center;
}

}  // namespace game
