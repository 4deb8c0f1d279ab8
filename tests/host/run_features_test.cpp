// What the command line asks of the pilot reaches it: the one told never to watch a video leaves
// the skin it is offered, the one left as a player claims it.

#include "app/run_features.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/base/log.h"
#include "game/core/PPS.h"
#include "platform/adsim/simulated_ad_services.h"
#include "support/content_world.h"

namespace {

using game::PPS;

TEST(RunFeatures, ThePilotNeverWatchesAVideoWhenToldNotTo) {
  for (const bool no_videos : {false, true}) {
    SCOPED_TRACE(no_videos ? "--pilot-no-videos" : "as a player");
    std::vector<std::string> args{"--headless", "--autoplay", "2", "--pilot-early-lift-off"};
    if (no_videos) args.push_back("--pilot-no-videos");
    const app::ParseResult parsed = app::parse_options(args, {{"HOME", "/home/player"}});
    ASSERT_TRUE(parsed.options) << parsed.text;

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
    app::RunKept kept;
    kept.seed = 3;
    std::ostringstream lines;
    const app::RunFeatures features =
        app::attach_run_features(g.world, *parsed.options, kept, std::nullopt, lines);
    ASSERT_TRUE(features.finished);
    for (long f = 0; f < 40000 && !features.finished(); ++f) g.world.run_frames(1);
    EXPECT_TRUE(features.finished());
    EXPECT_EQ(features.finish(), 0);
    EXPECT_NE(lines.str().find("Good job !"), std::string::npos) << lines.str();
    EXPECT_EQ(lines.str().find("\"skin_claimed\":true") != std::string::npos, !no_videos)
        << lines.str();
    EXPECT_EQ(prefs.get_int(PPS::MosquitoON1), no_videos ? 0 : 1);
  }
}

}  // namespace
