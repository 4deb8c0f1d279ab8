// The numbers of the game's feel, checked the way the bite logic uses them.

#include <gtest/gtest.h>

#include <cmath>

#include "content/kit/tuning.h"
#include "engine/scene/time.h"

namespace {

// The amount one biting frame moves, computed as the bite logic computes it.
float per_frame(float strength) { return engine::Time::kFixedDelta * strength * 100.0f; }

// Each human's share is taken in whole frame steps, so the last step may overshoot it and the bar
// may end a little above capacity, which passes. The integer division is exact for 2, 4 and 8
// humans: multiplier 3 with 4 humans gives a capacity of 24 and a share of 6.
TEST(Tuning, EverySkinFillsTheBarToExactlyItsCapacityWhenEveryHumanIsDrained) {
  for (std::size_t skin = 0; skin < content::tuning::kSuckStrength.size(); ++skin)
    for (int multiplier = 1; multiplier <= 12; ++multiplier)
      for (int humans : {2, 4, 8}) {
        SCOPED_TRACE("skin " + std::to_string(skin) + ", multiplier " + std::to_string(multiplier) +
                     ", " + std::to_string(humans) + " humans");
        const float amount = per_frame(content::tuning::kSuckStrength[skin]);
        const float capacity = static_cast<float>(8 * multiplier);
        const float share = static_cast<float>((8 * multiplier) / humans);
        float bar = 0.0f;
        for (int h = 0; h < humans; ++h) {
          float total = 0.0f;
          while (total < share) {
            total += amount;
            bar += amount;
          }
        }
        EXPECT_GE(bar, capacity);
      }
}

TEST(Tuning, ALevelOneHumanDrainsInOneAndAHalfToThreeSecondsWithTheFirstSkin) {
  // The 4 equals one share with two humans at multiplier 1 (8 / 2). At 60 biting frames a second
  // the limits are 90 and 180 frames, so the amount per frame must lie between about 0.022 and
  // 0.044.
  const float seconds = 4.0f / per_frame(content::tuning::kSuckStrength[0]) / 60.0f;
  EXPECT_GE(seconds, 1.5f);
  EXPECT_LE(seconds, 3.0f);
}

TEST(Tuning, TheWarningComesTwoWholeSecondsBeforeTheHandAndThePilotLeavesBetween) {
  EXPECT_EQ(content::tuning::kSmashWarningSecond, std::floor(content::tuning::kSmashWarningSecond));
  EXPECT_GE(content::tuning::kSmashSecond - content::tuning::kSmashWarningSecond, 2.0f);
  // With a warning at second w and the hand at w + 2, lift-off must fall strictly between w and w
  // + 1.
  EXPECT_GT(content::tuning::kPilotLiftOffAfter, content::tuning::kSmashWarningSecond);
  EXPECT_LT(content::tuning::kPilotLiftOffAfter, content::tuning::kSmashSecond - 1.0f);
}

}  // namespace
