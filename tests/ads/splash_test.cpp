/*
 * Drives the splash component through its timeline and checks what it leaves behind: picture
 * hidden, the first child of "CanvStart" shown, and an interstitial if the settings allow one. The
 * settings and the online state must be in place before build_splash, because the component acts
 * on them as soon as the scene is built.
 */
#include <gtest/gtest.h>

#include "ads_world.h"
#include "game/services/UISplashscreen.h"

namespace {

using ads_test::AdsWorld;
using ads_test::StoredSettings;
using platform::adsim::kInterstitialNode;

struct SplashScene {
  engine::Ref<engine::Node> picture;
  engine::Ref<engine::Node> first_child;
};

// A splash picture, "CanvStart" with a hidden first child, and the splash component.
SplashScene build_splash(AdsWorld& t, float wait_time) {
  // The component has already run its opening step when build returns: the tests find the network
  // initialised and the picture switched on before any frame. Its fields are therefore filled
  // inside the callback.
  SplashScene s;
  t.world.build([&](engine::World& w) {
    engine::Node& start = w.create_node("CanvStart");
    s.first_child = w.create_node("Bar", &start);
    s.first_child->set_active(false);
    s.picture = w.create_node("Splash");
    s.picture->set_active(false);
    auto& splash = w.create_node("Holder").add_component<game::UISplashscreen>();
    splash.waitTime = wait_time;
    splash.go_splash = s.picture;
  });
  return s;
}

TEST(Splash, RequestsAtTwoSecondsAndShowsAtSevenWithTheDefaultWait) {
  AdsWorld t;
  t.store(StoredSettings{});
  const SplashScene s = build_splash(t, 4.0f);
  EXPECT_TRUE(s.picture->active_self());
  EXPECT_EQ(t.ads->main().initialize_calls(), 1);
  // At 60 frames a second the request is due at frame 120, so the looks are at 119 and 121. The
  // show is due at frame 420: 121 + 298 = 419 is too early, 421 is late enough.
  t.world.run_frames(119);
  EXPECT_EQ(t.ads->main().loads_started(), 0);
  t.world.run_frames(2);
  EXPECT_EQ(t.ads->main().loads_started(), 1);
  t.world.run_frames(7 * 60 - 121 - 1);
  EXPECT_FALSE(t.shown(kInterstitialNode));
  EXPECT_TRUE(s.picture->active_self());
  t.world.run_frames(2);
  EXPECT_TRUE(t.shown(kInterstitialNode));
  EXPECT_FALSE(s.picture->active_self());
  EXPECT_TRUE(s.first_child->active_self());
}

TEST(Splash, ASplashSwitchOtherThanOneShowsNoAdButEndsTheSplash) {
  AdsWorld t;
  StoredSettings stored;
  stored.splash_counter = 0;
  t.store(stored);
  const SplashScene s = build_splash(t, 3.0f);
  t.run_seconds(5.1);
  EXPECT_FALSE(t.shown(kInterstitialNode));
  EXPECT_FALSE(s.picture->active_self());
  EXPECT_TRUE(s.first_child->active_self());
}

TEST(Splash, ClosingTheSplashAdLetsGameTimeRunAgain) {
  AdsWorld t;
  t.store(StoredSettings{});
  build_splash(t, 3.0f);
  t.run_seconds(5.1);
  ASSERT_TRUE(t.shown(kInterstitialNode));
  const double game_time = t.world.time().time();
  t.run_seconds(1.0);
  EXPECT_DOUBLE_EQ(t.world.time().time(), game_time);
  ASSERT_TRUE(t.close_ad());
  t.run_seconds(1.0);
  EXPECT_GT(t.world.time().time(), game_time + 0.9);
}

TEST(Splash, WithoutInternetTheSplashEndsAtOnceAndLeavesCanvStartAlone) {
  AdsWorld t({}, /*online=*/false);
  t.store(StoredSettings{});
  // Stopped beforehand, so the scale of 1 found below can only have been set by the splash.
  t.world.time().set_time_scale(0.0f);
  const SplashScene s = build_splash(t, 4.0f);
  EXPECT_FALSE(s.picture->active_self());
  EXPECT_FLOAT_EQ(t.world.time().time_scale(), 1.0f);
  // Longer than the seven seconds after which the same wait shows the ad online.
  t.run_seconds(8.0);
  EXPECT_FALSE(s.first_child->active_self());
  EXPECT_EQ(t.ads->main().loads_started(), 0);
}

}  // namespace
