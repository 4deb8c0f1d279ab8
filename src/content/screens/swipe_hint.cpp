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
  const float cycles = static_cast<float>(world().time().unscaled_time()) * per_second;
  // Each leg starts and ends at rest, so the hand never jumps between them.
  const float swing = std::sin(cycles * kTau);
  const bool sideways = static_cast<long>(std::floor(cycles)) % 2 == 0;
  r->position =
      rest_ + (sideways ? engine::Vec2{distance * swing, 0.0f} : engine::Vec2{0.0f, rise * swing});
}

}  // namespace content
