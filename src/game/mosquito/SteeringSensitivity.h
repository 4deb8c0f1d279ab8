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

inline bool SteeringSensitivityIsSet(const engine::PrefStore& prefs) {
  return StoredFiniteFloat(prefs, PPS::SpeedUpSensitivity) > 0.0f;
}

inline float SteeringSensitivity(const engine::PrefStore& prefs) {
  return std::clamp(StoredFiniteFloat(prefs, PPS::SpeedUpSensitivity), kMinSteeringSensitivity,
                    kMaxSteeringSensitivity);
}

}  // namespace game
