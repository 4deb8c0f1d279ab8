#pragma once

// Degrees of turn per unit of drag, as the store holds it and as steering uses it. A stored
// value that is not a positive finite number counts as unset; a positive one is held to the
// range a finger can still steer with, so no stored number leaves the mosquito unable to turn.

#include <algorithm>

#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"

namespace game {

// Half the first value at one end, two hundred speed-ups at the other.
inline constexpr float kMinSteeringSensitivity = 5.0f;
inline constexpr float kMaxSteeringSensitivity = 1000.0f;

// Degrees of turn per pointer-axis unit at sensitivity 1. The axes count reference units of a
// 720-high screen, and the turn does not depend on the frame's length, so a swipe turns as far at
// any frame rate, window size and pixel density. The figure is the turn the frame-time-scaled
// steering gave at 60 Hz in a 1280x720 window (1080 / 1280 axis units a pixel, 1/60 s a frame): at
// sensitivity 10, half that window's width turns 90 degrees.
inline constexpr float kDragDegreesPerUnit = 1080.0f / 1280.0f / 60.0f;

inline float DragTurnDegrees(float sensitivity, float axis_units) {
  return sensitivity * axis_units * kDragDegreesPerUnit;
}

inline bool SteeringSensitivityIsSet(const engine::PrefStore& prefs) {
  return StoredFiniteFloat(prefs, PPS::SpeedUpSensitivity) > 0.0f;
}

inline float SteeringSensitivity(const engine::PrefStore& prefs) {
  return std::clamp(StoredFiniteFloat(prefs, PPS::SpeedUpSensitivity), kMinSteeringSensitivity,
                    kMaxSteeringSensitivity);
}

}  // namespace game
