// A try that keeps making a little progress but can never be won is given up at its frame cap,
// which grows with the bar's capacity, and not before.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/physics/collider.h"
#include "engine/ui/slider.h"
#include "pilot/pilot.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using game::PPS;

struct CapCase {
  int bar_multiplier;
  long cap;  // a minute, plus four drains of the whole bar (8 units per multiplier) at 1/32 a frame
};

class SlowTry : public testing::TestWithParam<CapCase> {};

TEST_P(SlowTry, IsGivenUpAtItsCapAndNotBefore) {
  const CapCase c = GetParam();
  GameWorld g(5);
  engine::LogCapture quiet;
  g.world.prefs().set_int("start", 1);
  g.world.prefs().set_int(PPS::LevelNumber, 2);
  g.world.prefs().set_int(PPS::BloodBarX, c.bar_multiplier);
  g.world.prefs().set_int(PPS::BloodBarCapecity, 8 * c.bar_multiplier);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 1, out);
  // No bite can begin, yet the bar creeps up now and then, far too slowly ever to fill.
  long frame = 0;
  const auto creep = [&] {
    for (engine::BoxCollider* box : g.world.components_of_type<engine::BoxCollider>())
      if (box->node().name() == "SkinCollider") box->set_enabled(false);
    auto* hub = game::AllObjectInstance::instance.get();
    if (hub && hub->BloodBar && ++frame % 600 == 0)
      hub->BloodBar->set_value(hub->BloodBar->value() + 0.01f);
  };
  const long bound = 2 * c.cap;
  for (long f = 0; f < bound && !pilot.finished(); ++f) {
    g.world.run_frames(1);
    creep();
  }
  ASSERT_TRUE(pilot.finished()) << "the try ran past twice its cap: " << out.str();
  ASSERT_EQ(pilot.reports().size(), 1u);
  const pilot::TryReport& r = pilot.reports()[0];
  EXPECT_EQ(r.result, pilot::TryWatcher::kGaveUp) << r.json();
  // The try's line also counts the frames before the pilot's first move and after its give-up.
  EXPECT_GE(r.frames, c.cap) << "steady progress keeps a try going up to its cap";
  EXPECT_LE(r.frames, c.cap + 60) << r.json();
}

INSTANTIATE_TEST_SUITE_P(Capacities, SlowTry,
                         testing::Values(CapCase{1, 3600 + 4 * 32 * 8},
                                         CapCase{3, 3600 + 4 * 32 * 24}));

}  // namespace
