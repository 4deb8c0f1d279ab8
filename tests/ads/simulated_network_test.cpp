/*
 * Drives the simulated ad networks inside an AdsWorld and checks what a game sees of them: time,
 * input, callbacks and the overlay query. Each test builds its own world and moves it on with
 * run_seconds, which turns seconds into frames at 60 a second, so the waits are exact frame
 * counts. Tests of the game's own path store the ad settings before adding the manager, then run
 * 1.5 seconds so that its ads are loaded before a show. The others take MainAdNetwork from the
 * world and create, load and show ads themselves.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace {

using ads_test::AdsWorld;
using ads_test::StoredSettings;
using platform::adsim::kInterstitialNode;
using platform::adsim::kRewardedNode;
using Kind = platform::AdOverlay::Kind;

// What the world's ad overlay query answers, as the pilot asks it.
platform::AdOverlay showing(const AdsWorld& t) {
  // Dereferences the service unchecked, so the networks must still exist; once they are destroyed
  // the lookup gives null.
  return t.world.service<platform::AdOverlayQuery>()->showing();
}

// A routine of the game that counts game seconds.
class Ticker : public engine::Component {
 public:
  int ticks = 0;

 protected:
  void start() override { start_routine(tick()); }

 private:
  // Never ends by itself; the wait counts game time, so ticks stands still while the world is
  // paused.
  engine::Routine tick() {
    for (;;) {
      co_await engine::wait_seconds(0.5f);
      ++ticks;
    }
  }
};

TEST(SimulatedAdNetwork, AFullScreenAdStopsGameTimeAndInputUntilItCloses) {
  AdsWorld t;
  t.store(StoredSettings{});
  engine::Node& canvas = t.world.create_node("Game");
  canvas.add_component<engine::Canvas>();
  engine::Node& play = t.world.create_node("btnPlay", &canvas);
  play.add_component<engine::UiRect>().stretch();
  int clicks = 0;
  play.add_component<engine::Button>().add_listener([&] { ++clicks; });
  auto& ticker = t.world.create_node("Ticker").add_component<Ticker>();
  t.add_manager();
  t.run_seconds(1.5);
  EXPECT_EQ(showing(t).kind, Kind::None);

  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  EXPECT_EQ(showing(t).kind, Kind::Interstitial);
  EXPECT_FALSE(showing(t).reward_pending);
  EXPECT_EQ(showing(t).close_button, platform::adsim::kCloseButton);
  // Taken with the ad already up: the 3 seconds that follow would add about six ticks if game time
  // still ran.
  const int ticks = ticker.ticks;
  const double game_time = t.world.time().time();
  t.run_seconds(3.0);
  EXPECT_EQ(ticker.ticks, ticks);
  EXPECT_DOUBLE_EQ(t.world.time().time(), game_time);
  // The same point is tapped again after the close and then counts, so zero here means the ad held
  // the tap back, not that it missed the button.
  ui_pointer::tap(t.world, {640.0f, 600.0f});
  EXPECT_EQ(clicks, 0);

  ASSERT_TRUE(t.close_ad());
  EXPECT_EQ(showing(t).kind, Kind::None);
  EXPECT_FALSE(t.world.time().paused());
  // 1.05 seconds is 63 frames, enough for two half-second waits wherever the ticker stood when the
  // ad came up. The 0.02 tolerance is just over one frame.
  t.run_seconds(1.05);
  EXPECT_NEAR(t.world.time().time(), game_time + 1.05, 0.02);
  EXPECT_GE(ticker.ticks, ticks + 2);
  ui_pointer::tap(t.world, {640.0f, 600.0f});
  EXPECT_EQ(clicks, 1);
}

TEST(SimulatedAdNetwork, NetworksThatGoWhileAnAdShowsLeaveTheGameRunning) {
  AdsWorld t;
  t.store(StoredSettings{});
  t.add_manager();
  t.run_seconds(1.5);
  game::AdsManagerScript::Instance->ShowInterstitial();
  t.run_seconds(0.1);
  ASSERT_TRUE(t.world.time().paused());
  // Destroys the networks with the interstitial still open, so nobody can close it and the pause
  // has to be lifted by their going.
  t.ads.reset();
  EXPECT_FALSE(t.world.time().paused());
  EXPECT_EQ(t.world.service<platform::AdOverlayQuery>(), nullptr);
}

TEST(SimulatedAdNetwork, TheRewardedCountdownRunsOnRealTimeWhileTheGameIsPaused) {
  platform::AdSimulation sim;
  sim.main.rewarded.video_seconds = 3.0;
  AdsWorld t(sim);
  t.store(StoredSettings{});
  auto& manager = t.add_manager();
  t.run_seconds(1.5);
  int rewards = 0;
  // Set after the run because rewardedAd must exist by then, and before the show so that the
  // reward is counted.
  manager.rewardedAd->on_user_earned_reward = [&](const platform::Reward&) { ++rewards; };
  manager.ShowRewardedAd();
  // 174 frames, just short of the 3-second video; the 0.2 seconds below carry it past the end.
  t.run_seconds(2.9);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(t.world.time().paused());
  EXPECT_EQ(showing(t).kind, Kind::Rewarded);
  EXPECT_TRUE(showing(t).reward_pending);
  t.run_seconds(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(t.shown(kRewardedNode));  // the end card waits for the viewer's close
  EXPECT_EQ(showing(t).kind, Kind::Rewarded);
  EXPECT_FALSE(showing(t).reward_pending);
  EXPECT_EQ(showing(t).close_button, platform::adsim::kCloseButton);
  ASSERT_TRUE(t.close_ad());
  t.run_seconds(0.1);
  EXPECT_FALSE(t.shown(kRewardedNode));
  EXPECT_EQ(showing(t).kind, Kind::None);
  EXPECT_FALSE(t.world.time().paused());
  EXPECT_EQ(rewards, 1);
}

TEST(SimulatedAdNetwork, ScriptedLoadFailuresComeFirstThenTheAdFills) {
  platform::AdSimulation sim;
  sim.main.interstitial.fail_loads = 1;
  sim.main.interstitial.load_delay = 0.5;
  AdsWorld t(sim);
  auto* sdk = t.world.service<platform::MainAdNetwork>();
  int failed = 0, loaded = 0;
  // Each pass makes a new ad, so the one scripted failure is used up across ads: pass 0 fails,
  // pass 1 fills. The checks at 0.4 and 0.6 seconds lie either side of the 0.5 delay.
  for (int i = 0; i < 2; ++i) {
    auto ad = sdk->create_interstitial("unit");
    ad->on_failed_to_load = [&](const std::string&) { ++failed; };
    ad->on_loaded = [&] { ++loaded; };
    ad->load({});
    t.run_seconds(0.4);
    EXPECT_FALSE(ad->is_loaded());
    t.run_seconds(0.2);
    EXPECT_EQ(ad->is_loaded(), i == 1);
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(loaded, 1);
}

TEST(SimulatedAdNetwork, AnEmptyUnitOrNoInternetNeverFills) {
  AdsWorld t;
  auto* sdk = t.world.service<platform::MainAdNetwork>();
  std::vector<std::string> errors;
  auto empty = sdk->create_interstitial("");
  empty->on_failed_to_load = [&](const std::string& e) { errors.push_back(e); };
  empty->load({});
  // Switched off only after the first load was requested, so the empty unit is asked for online.
  t.set_online(false);
  auto offline = sdk->create_rewarded_ad("unit");
  offline->load({});
  t.run_seconds(1.5);
  EXPECT_FALSE(empty->is_loaded());
  EXPECT_FALSE(offline->is_loaded());
  // Only the ad with the empty unit has a failure handler, hence one entry for two unfilled ads.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("empty"), std::string::npos);
}

TEST(SimulatedAdNetwork, AnAdShownAndDroppedByTheGameStillReportsItsClose) {
  AdsWorld t;
  auto* sdk = t.world.service<platform::MainAdNetwork>();
  int closed = 0;
  auto ad = sdk->create_interstitial("unit");
  ad->on_closed = [&] { ++closed; };
  ad->load({});
  t.run_seconds(1.5);
  ad->show();
  // Gives up the test's only handle while the ad is up; on_closed must still run when the viewer
  // closes it.
  ad.reset();
  t.run_seconds(0.1);
  ASSERT_TRUE(t.close_ad());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(t.shown(kInterstitialNode));
}

}  // namespace
