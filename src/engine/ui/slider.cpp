/*
 * Keeps a slider's value inside its range and tells listeners about real changes.
 */
#include "engine/ui/slider.h"

#include <algorithm>

namespace engine {

namespace {
float clamp_range(float v, float a, float b) {
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  if (!(v >= lo)) return lo;  // NaN reads as the low end
  return std::min(v, hi);
}
}  // namespace

void Slider::set_value(float v) {
  v = clamp_range(v, min, max);
  if (v == value_) return;
  value_ = v;
  // The copy keeps the loop valid if a listener adds another, which first hears the next change.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener(value_);
}

void Slider::set_value_without_notify(float v) { value_ = clamp_range(v, min, max); }

}  // namespace engine
