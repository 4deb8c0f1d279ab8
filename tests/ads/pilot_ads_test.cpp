// The whole game with both test ad networks, played by the pilot: it closes the splash and result
// interstitials, watches the video that a skin offer asks for, and each line says whether the try
// claimed a skin.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/log.h"
#include "pilot/pilot.h"
#include "platform/adsim/simulated_ad_services.h"
#include "support/content_world.h"

namespace {

std::vector<pilot::TryReport> play_four_tries(bool online, std::string* lines) {
  content_test::GameWorld g(1);
  engine::LogCapture quiet;
  g.device.reach =
      online ? platform::Reachability::ViaLocalArea : platform::Reachability::NotReachable;
  platform::adsim::SimulatedAdServices ads(g.world, {});
  EXPECT_TRUE(g.world.load_scene_now(content::first_scene()));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 4, out);
  for (long f = 0; f < 40000 && !pilot.finished(); ++f) g.world.run_frames(1);
  EXPECT_TRUE(pilot.finished());
  *lines = out.str();
  EXPECT_EQ(g.world.prefs().get_int(game::PPS::MosquitoON1), online ? 1 : 0);
  return pilot.reports();
}

TEST(PilotWithAds, WatchesTheOfferedVideoAndClaimsTheSkinOfTheFourthWin) {
  std::string lines;
  const auto reports = play_four_tries(true, &lines);
  ASSERT_EQ(reports.size(), 4u) << lines;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(reports[i].json());
    EXPECT_EQ(reports[i].result, "Good job !");
    EXPECT_EQ(reports[i].skin_claimed, i == 3);
  }
  EXPECT_NE(lines.find("\"skin_claimed\":true"), std::string::npos);
}

TEST(PilotWithAds, WithoutInternetTheOfferGoesUnclaimedAndPlayGoesOn) {
  std::string lines;
  const auto reports = play_four_tries(false, &lines);
  ASSERT_EQ(reports.size(), 4u) << lines;
  for (const auto& r : reports) EXPECT_FALSE(r.skin_claimed) << r.json();
}

}  // namespace
