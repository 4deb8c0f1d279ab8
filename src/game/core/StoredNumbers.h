#pragma once

// A stored number can be anything a damaged or edited store holds. Arithmetic on progress counts
// (coins, levels, multipliers, counters) saturates at the int32 limits instead of overflowing, and
// a float that is not finite reads as absent (0) before it reaches flight, steering or volume.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/store/prefs.h"

namespace game {

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

inline std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
  const std::int64_t difference = std::int64_t{a} - std::int64_t{b};
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

inline std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
  const std::int64_t product = std::int64_t{a} * std::int64_t{b};
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      product, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The highest values play can reach; a stored value above one is damage, and reads as unset.
// The unlock cycle runs from 1 to 4: a win at 4 starts it over.
inline constexpr std::int32_t kLastLevelCounter = 4;
// The blood multiplier grows by one for each level won and gone on from. The strongest skin drinks
// under 4.7 units a second, so a level of multiplier m takes 8m / 4.7 seconds of biting at least,
// and reaching 2^15 would take nearly thirty years of biting without a pause. Up to there the bar
// (8 * 2^15 = 2^18 units) also adds up every frame's amount, a multiple of 1/64, exactly.
inline constexpr std::int32_t kHighestBloodBarX = 1 << 15;
// Three skins can be claimed beyond the first.
inline constexpr std::int32_t kClaimableSkins = 3;

// Adds delta to the int stored under key, stopping at the limits.
inline void AddToStoredInt(engine::PrefStore& prefs, const std::string& key, std::int32_t delta) {
  prefs.set_int(key, SaturatingAdd(prefs.get_int(key), delta));
}

// The float stored under key; an infinity reads as absent.
inline float StoredFiniteFloat(const engine::PrefStore& prefs, const std::string& key) {
  const float v = prefs.get_float(key);
  return std::isfinite(v) ? v : 0.0f;
}

}  // namespace game
