#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/base/log.h"
#include "game/services/AppInstallationChecker.h"

namespace {

using ads_test::AdsWorld;
using ads_test::contains;
using platform::adsim::kBannerNode;
using platform::adsim::kInterstitialNode;

TEST(VideoAds, TwoBannerCallsBeforeTheBannerIsReadyRunTwoRoutinesThatEachShowIt) {
  AdsWorld t;
  auto& video = t.add_video_ads();
  t.run_seconds(0.1);  // initialised; the banner placement still loads
  video.ShowBannerAds_Video();
  video.ShowBannerAds_Video();
  EXPECT_EQ(video.running_routines(), 2u);
  EXPECT_FALSE(t.shown(kBannerNode));
  t.run_seconds(2.0);
  EXPECT_EQ(video.running_routines(), 0u);
  EXPECT_EQ(t.ads->second().banner_shows(), 2);
  EXPECT_TRUE(contains(t.served_by(kBannerNode), "Second ad network"));

  video.HideBannerAds_Video();
  t.run_seconds(0.1);
  EXPECT_FALSE(t.shown(kBannerNode));
}

TEST(VideoAds, StartedWithoutInternetTheSdkStaysUninitialisedAndEveryRequestFallsBack) {
  AdsWorld t({}, /*online=*/false);
  engine::LogCapture log;
  t.world.create_node("CrossPromotion").add_component<game::AppInstallationChecker>();
  auto& video = t.add_video_ads();
  video.IsLoadBannerStart = true;  // not even the start's banner routine runs offline
  t.run_seconds(0.1);
  EXPECT_EQ(video.running_routines(), 0u);
  t.set_online(true);  // too late: the SDK is set up before the first frame or not at all
  video.ShowBannerAds_Video();
  t.run_seconds(5.0);
  EXPECT_FALSE(t.ads->second().initialized());
  EXPECT_EQ(video.running_routines(), 1u);  // still checking every half second
  video.ShowInterstitialAds_Video();
  video.ShowRewardedAds_Video();
  t.run_seconds(0.1);
  EXPECT_FALSE(t.shown(kInterstitialNode));
  EXPECT_TRUE(log.contains("VORNE ...bnr Not Show"));
  EXPECT_TRUE(log.contains("Rewarded video ads of the second network are not ready at the moment"));
}

TEST(VideoAds, TheInterstitialShowsItsOwnPlacementAfterAskingTheDefaultOne) {
  platform::AdSimulation sim;
  sim.second.interstitial.fill = false;  // only the default placement's readiness is asked
  AdsWorld t(sim);
  auto& video = t.add_video_ads();
  t.run_seconds(2.0);
  video.ShowInterstitialAds_Video();
  t.run_seconds(0.1);
  // The placement shown is InterstitialId, which is empty: nothing comes up, and no fallback
  // either.
  EXPECT_FALSE(t.shown(kInterstitialNode));

  AdsWorld u;
  auto& filled = u.add_video_ads();
  u.run_seconds(2.0);
  filled.ShowInterstitialAds_Video();
  u.run_seconds(0.1);
  EXPECT_TRUE(contains(u.served_by(kInterstitialNode), "Interstitial_Android"));
}

TEST(VideoAds, ALaterCopyDestroysItsWholeNode) {
  AdsWorld t;
  auto& first = t.add_video_ads();
  engine::Ref<engine::Node> copy(t.world.create_node("VideoAds2"));
  copy->add_component<game::VideoAdsScript>();
  t.run_seconds(0.1);
  EXPECT_EQ(game::VideoAdsScript::videoAds.get(), &first);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(first.node().survives_loads());
}

}  // namespace
