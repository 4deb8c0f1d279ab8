// The pilot built with the standard library's own checks: an index past the end of a vector, which
// a release build reads silently from whatever lies beyond it, stops the run here. A level won in
// every room walks its path following, its detours and its bites.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/store/prefs.h"
#include "pilot/pilot.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;

#if !defined(_GLIBCXX_ASSERTIONS)
#error "this program is there to run the pilot under the standard library's checks"
#endif

class CheckedPilot : public testing::TestWithParam<int> {};

TEST_P(CheckedPilot, WinsTheFirstLevelOfTheRoom) {
  const int room = GetParam();
  GameWorld g(static_cast<std::uint64_t>(11 + room));
  engine::LogCapture quiet;
  g.world.prefs().set_int(game::PPS::EnvironmentNumber, room);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 1, out);
  pilot.force_room(room);
  for (long f = 0; f < 20000 && !pilot.finished(); ++f) g.world.run_frames(1);

  ASSERT_EQ(pilot.reports().size(), 1u) << out.str();
  EXPECT_EQ(pilot.reports()[0].result, "Good job !") << out.str();
}

INSTANTIATE_TEST_SUITE_P(Rooms, CheckedPilot, testing::Values(0, 1, 2, 3));

}  // namespace
