// A skin offer with the test ad network online: the player who watches videos claims the skin
// (the next level keeps its capacity, as a claim goes on without the growth), the one who never
// does goes on with next (the capacity grows) and claims nothing.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/log.h"
#include "pilot/pilot.h"
#include "platform/adsim/simulated_ad_services.h"
#include "support/content_world.h"

namespace {

using game::PPS;

TEST(PilotVideoChoice, OnlyThePlayerWhoWatchesClaimsTheOfferedSkin) {
  for (const bool watches : {true, false}) {
    SCOPED_TRACE(watches ? "watches" : "never watches");
    content_test::GameWorld g(2);
    engine::LogCapture quiet;
    g.device.reach = platform::Reachability::ViaLocalArea;
    platform::adsim::SimulatedAdServices ads(g.world, {});
    engine::PrefStore& prefs = g.world.prefs();
    // The win at counter 4 offers the first skin.
    prefs.set_int("start", 1);
    prefs.set_int(PPS::LevelNumber, 4);
    prefs.set_int(PPS::LevelCounter, 4);
    prefs.set_int(PPS::BloodBarX, 4);
    prefs.set_int(PPS::BloodBarCapecity, 32);
    ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
    std::ostringstream out;
    pilot::PilotStyle style = pilot::PilotStyle::player(3);
    style.watch_videos = watches;
    style.human_reaction = false;
    pilot::Pilot pilot(g.world, 2, out, style);
    for (long f = 0; f < 40000 && !pilot.finished(); ++f) g.world.run_frames(1);
    const auto& reports = pilot.reports();
    ASSERT_EQ(reports.size(), 2u) << out.str();
    ASSERT_EQ(reports[0].result, "Good job !") << reports[0].json();
    EXPECT_EQ(reports[0].skin_claimed, watches);
    EXPECT_FALSE(reports[1].skin_claimed) << "a claim is told once, on its own try";
    EXPECT_EQ(prefs.get_int(PPS::MosquitoON1), watches ? 1 : 0);
    EXPECT_EQ(reports[1].level, 5);
    EXPECT_EQ(reports[1].capacity, watches ? 32 : 40);
    // The claimed skin is the one flown next.
    EXPECT_EQ(reports[1].skin, watches ? 1 : 0);
  }
}

}  // namespace
