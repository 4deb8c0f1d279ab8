// The won-level mark at a level's build: only a mark for the stored level goes on to the next;
// a mark for any other level (an edited or restored store) is dropped and raises nothing.

#include <gtest/gtest.h>

#include <limits>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "game/screens/WonLevel.h"

namespace {

using game::PPS;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct MarkCase {
  int level;
  int mark;  // 0: no mark
  bool goes_on;
};

TEST(WonMark, OnlyAMarkForTheStoredLevelGoesOnAndAnyOtherIsDropped) {
  const MarkCase cases[] = {
      {5, 5, true},   {5, 4, false},      {5, 6, false},
      {5, -5, false}, {5, kMax, false},   {5, kMin, false},
      {1, 0, false},  {kMax, kMax, true}, {kMax, kMax - 1, false},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", mark " << c.mark);
    engine::PrefStore prefs;
    engine::LogCapture quiet;
    prefs.set_int(PPS::LevelNumber, c.level);
    prefs.set_int(PPS::LevelCounter, 2);
    prefs.set_int(PPS::BloodBarX, 3);
    prefs.set_int(PPS::BloodBarCapecity, 24);
    if (c.mark != 0) prefs.set_int(PPS::LevelWon, c.mark);
    ASSERT_EQ(game::SettleWonLevel(prefs), c.goes_on);
    const bool raised = c.goes_on && c.level < kMax;
    EXPECT_EQ(prefs.get_int(PPS::LevelNumber), raised ? c.level + 1 : c.level);
    EXPECT_EQ(prefs.get_int(PPS::LevelCounter), c.goes_on ? 3 : 2);
    EXPECT_EQ(prefs.get_int(PPS::BloodBarX), c.goes_on ? 4 : 3);
    EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), c.goes_on ? 32 : 24);
    EXPECT_EQ(prefs.get_int(PPS::LevelWon), 0) << "the mark is settled or dropped, never kept";
    // Settled or dropped, the mark's end is saved at once: a crash now must not settle it twice.
    EXPECT_TRUE(c.mark == 0 || !prefs.has_unsaved_changes());
  }
}

}  // namespace
