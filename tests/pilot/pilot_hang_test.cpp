// No pilot run hangs: runs long enough to have got stuck before print every line, and a try the
// pilot cannot finish is given up and played again within a bounded number of frames.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "content/scenes/room_builder.h"
#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "pilot/pilot.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;

// Frames a run may take before the test calls it hung.
long play(GameWorld& g, const pilot::Pilot& pilot, long budget,
          const std::function<void()>& each_frame = {}) {
  long f = 0;
  for (; f < budget && !pilot.finished(); ++f) {
    g.world.run_frames(1);
    if (each_frame) each_frame();
  }
  return f;
}

// Seeds whose runs stuck in a wedge or spun in the path search within their first nine tries.
class PilotRun : public testing::TestWithParam<int> {};

TEST_P(PilotRun, PrintsEveryLineOfANineTryRun) {
  constexpr int kTries = 9;
  GameWorld g(static_cast<std::uint64_t>(GetParam()));
  engine::LogCapture quiet;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, kTries, out);
  play(g, pilot, 120000);
  ASSERT_TRUE(pilot.finished()) << out.str();
  EXPECT_EQ(pilot.reports().size(), static_cast<std::size_t>(kTries)) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PilotRun, testing::Values(2, 3));

TEST(PilotGivesUp, ATryWithNothingToBiteIsRestartedAndEachEndsInBoundedFrames) {
  GameWorld g(5);
  engine::LogCapture quiet;
  g.world.prefs().set_int(game::PPS::LevelNumber, 2);
  g.world.prefs().set_int(game::PPS::TotalRewardCoin, 500);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 2, out);
  // Every skin of the room is switched off: no bite can ever begin.
  const auto no_skins = [&] {
    for (engine::BoxCollider* c : g.world.components_of_type<engine::BoxCollider>())
      if (c->node().name() == "SkinCollider") c->set_enabled(false);
  };
  const long frames = play(g, pilot, 20000, no_skins);
  ASSERT_TRUE(pilot.finished()) << "the pilot waited for ever: " << out.str();
  ASSERT_EQ(pilot.reports().size(), 2u);
  for (const pilot::TryReport& r : pilot.reports()) {
    EXPECT_EQ(r.result, pilot::TryWatcher::kGaveUp) << r.json();
    EXPECT_EQ(r.level, 2) << "a given-up try is played again, not skipped";
    EXPECT_EQ(r.coins, 500);
  }
  EXPECT_LT(frames, 2 * (60 * 40 + 300));
  EXPECT_EQ(g.world.prefs().get_int(game::PPS::LevelNumber), 2);
}

}  // namespace
