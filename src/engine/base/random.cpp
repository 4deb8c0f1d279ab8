#include "engine/base/random.h"

namespace engine {

// The draws are computed here rather than by <random>'s distributions, whose results differ
// between standard libraries; a seed then means the same game everywhere.

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  // Rejecting the top partial block keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
  // 24 random bits fill a float's mantissa exactly, so 1 is never reached.
  return static_cast<float>(engine_() >> 40) * 0x1.0p-24f;
}

float Random::range(float min, float max) {
  const float t = static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1u);
  return min + (max - min) * t;
}

Vec3 Random::inside_unit_sphere() {
  // Rejection from the enclosing cube is uniform by volume (about half the draws are kept).
  while (true) {
    const Vec3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
