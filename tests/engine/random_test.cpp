/*
 * Checks the seeded random generator's ranges, repeatability and distribution. The tests that draw
 * in a loop pass fixed seeds, so their tolerances are judged on the same draws in each run.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

TEST(RandomRange, DrawsEveryValueOfTheHalfOpenRangeAndNothingElse) {
  engine::Random random(7);
  std::array<int, 4> counts{};
  for (int i = 0; i < 4000; ++i) {
    const int v = random.range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    ++counts[static_cast<std::size_t>(v)];
  }
  // 4000 draws over four values give about 1000 apiece; the margin of 150 is over five standard
  // deviations.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

TEST(RandomRange, EmptyOrReversedRangeGivesTheMinimum) {
  engine::Random random;
  EXPECT_EQ(random.range(3, 3), 3);
  EXPECT_EQ(random.range(5, 2), 5);
  EXPECT_EQ(random.range(-2, -1), -2);
}

TEST(RandomRange, WholeIntRangeStaysInside) {
  engine::Random random(3);
  // The width, 2^32 - 1, does not fit an int, so it has to be computed in a wider or unsigned
  // type.
  for (int i = 0; i < 1000; ++i) EXPECT_LT(random.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomSeed, SameSeedGivesTheSameDraws) {
  engine::Random a(42);
  engine::Random b(1);
  b.seed(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(RandomFloat, ValueIsBelowOneAndRangeIsInclusive) {
  engine::Random random(5);
  for (int i = 0; i < 10000; ++i) {
    const float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    const float r = random.range(-2.0f, 3.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 3.0f);
  }
}

TEST(RandomSphere, PointsFillTheUnitSphereByVolume) {
  engine::Random random(11);
  int inner = 0;
  engine::Vec3 sum{0.0f};
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const engine::Vec3 p = random.inside_unit_sphere();
    ASSERT_LE(glm::dot(p, p), 1.0f);
    // A radius of 0.5 encloses 0.5^3 = 0.125 of the volume; radii drawn evenly would put half the
    // points there.
    if (glm::length(p) < 0.5f) ++inner;
    sum += p;
  }
  // The inner half-radius ball holds an eighth of the volume.
  EXPECT_NEAR(static_cast<double>(inner) / kDraws, 0.125, 0.01);
  EXPECT_NEAR(glm::length(sum / static_cast<float>(kDraws)), 0.0f, 0.02f);
}

}  // namespace
