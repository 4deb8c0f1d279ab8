#pragma once

#include <cstdint>
#include <random>

#include "engine/base/math.h"

namespace engine {

// The one seedable generator of the game; a fixed seed makes a headless run repeatable.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }

  // Uniform integer in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive);
  // Uniform float in [0, 1).
  float value();
  // Uniform float in [min, max].
  float range(float min, float max);
  // Uniform point inside the sphere of radius 1 (by volume).
  Vec3 inside_unit_sphere();

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
