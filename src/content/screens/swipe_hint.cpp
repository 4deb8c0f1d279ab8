/*
 * Swings the node's rect along x as a sine of unscaled_time, around the position that start saved.
 */
#include "content/screens/swipe_hint.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace content {

namespace {
constexpr float kTau = 6.2831853f;
}

void SwipeHint::start() {
  if (auto* r = node().get_component<engine::UiRect>()) rest_ = r->position;
}

void SwipeHint::update() {
  auto* r = node().get_component<engine::UiRect>();
  if (!r) return;
  // At the default 0.6 swings a second, one full cycle takes about 1.67 seconds.
  const float phase = static_cast<float>(world().time().unscaled_time()) * per_second * kTau;
  // Offsetting from rest_ rather than the current position keeps the steps from adding up into
  // drift.
  r->position = rest_ + engine::Vec2{distance * std::sin(phase), 0.0f};
}

}  // namespace content
