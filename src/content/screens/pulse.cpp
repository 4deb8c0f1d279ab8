/*
 * Swings the rect's size around the one it had in start(), worked out from unscaled time, so the
 * swing neither adds up nor stops with scaled time; by default it runs between 0.94 and 1.06, 1.4
 * times a second.
 */
#include "content/screens/pulse.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace content {

namespace {
constexpr float kTau = 6.2831853f;
}

void Pulse::start() {
  if (auto* r = node().get_component<engine::UiRect>()) rest_ = r->size;
}

void Pulse::update() {
  auto* r = node().get_component<engine::UiRect>();
  if (!r) return;
  const float phase = static_cast<float>(world().time().unscaled_time()) * per_second * kTau;
  r->size = rest_ * (1.0f + amount * std::sin(phase));
}

}  // namespace content
