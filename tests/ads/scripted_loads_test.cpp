// Scripted load failures on every kind of ad of both test networks: exactly the first fail_loads
// loads fail, and the next one fills.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads_world.h"
#include "platform/ads/main_ad_network.h"
#include "platform/ads/second_ad_network.h"

namespace {

using ads_test::AdsWorld;
using platform::AdScript;
using platform::AdSimulation;

constexpr double kLoadDelay = 0.5;
// The second network tries a failed placement again after a second; the main network is asked
// again by the test after the same time, so attempt k of either ends near the same moment.
constexpr double kAttemptSeconds = 1.0;
constexpr int kAttempts = 4;

// Whether each of the first kAttempts loads of one kind of ad filled.
using Probe = std::function<std::vector<bool>(AdsWorld&)>;

// The main network loads when asked: a fresh ad for each attempt, as the game makes them.
template <class Ad>
Probe main_probe(std::function<std::shared_ptr<Ad>(platform::MainAdNetwork&)> make) {
  return [make](AdsWorld& t) {
    auto* sdk = t.world.service<platform::MainAdNetwork>();
    std::vector<bool> filled;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      std::shared_ptr<Ad> ad = make(*sdk);
      bool loaded = false;
      ad->on_loaded = [&loaded] { loaded = true; };
      ad->load({});
      t.run_seconds(kAttemptSeconds);
      filled.push_back(loaded);
      ad->on_loaded = nullptr;
    }
    return filled;
  };
}

// The second network loads by itself once initialised and tries again after each failure.
Probe second_probe(std::string placement) {
  return [placement](AdsWorld& t) {
    auto* sdk = t.world.service<platform::SecondAdNetwork>();
    sdk->initialize("game", true);
    std::vector<bool> filled;
    t.run_seconds(kLoadDelay + 0.1);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      filled.push_back(sdk->is_ready(placement));
      t.run_seconds(kAttemptSeconds);
    }
    return filled;
  };
}

struct Kind {
  const char* name;
  AdScript& (*script)(AdSimulation&);
  Probe probe;
};

const std::vector<Kind>& kinds() {
  static const platform::SecondNetworkScript kSecond;
  static const std::vector<Kind> list = {
      {"MainBanner", [](AdSimulation& s) -> AdScript& { return s.main.banner; },
       main_probe<platform::BannerView>([](platform::MainAdNetwork& n) {
         return n.create_banner_view("unit", platform::AdSize::SmartBanner,
                                     platform::AdPosition::Bottom);
       })},
      {"MainInterstitial", [](AdSimulation& s) -> AdScript& { return s.main.interstitial; },
       main_probe<platform::InterstitialAd>(
           [](platform::MainAdNetwork& n) { return n.create_interstitial("unit"); })},
      {"MainRewarded", [](AdSimulation& s) -> AdScript& { return s.main.rewarded; },
       main_probe<platform::RewardedAd>(
           [](platform::MainAdNetwork& n) { return n.create_rewarded_ad("unit"); })},
      {"SecondDefault", [](AdSimulation& s) -> AdScript& { return s.second.default_ad; },
       second_probe(kSecond.default_placement)},
      {"SecondBanner", [](AdSimulation& s) -> AdScript& { return s.second.banner; },
       second_probe(kSecond.banner_placement)},
      {"SecondInterstitial", [](AdSimulation& s) -> AdScript& { return s.second.interstitial; },
       second_probe(kSecond.interstitial_placement)},
      {"SecondRewarded", [](AdSimulation& s) -> AdScript& { return s.second.rewarded; },
       second_probe(kSecond.rewarded_placement)},
  };
  return list;
}

TEST(ScriptedLoadFailures, EveryAdOfBothNetworksFailsExactlyItsFirstLoadsThenFills) {
  for (const Kind& kind : kinds()) {
    for (const int fail_loads : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << kind.name << ", fail_loads " << fail_loads);
      AdSimulation sim;
      AdScript& script = kind.script(sim);
      script.fail_loads = fail_loads;
      script.load_delay = kLoadDelay;
      AdsWorld t(sim);
      const std::vector<bool> filled = kind.probe(t);
      std::vector<bool> expected;
      for (int attempt = 1; attempt <= kAttempts; ++attempt)
        expected.push_back(attempt > fail_loads);
      EXPECT_EQ(filled, expected);
    }
  }
}

TEST(SecondNetworkShows, AnAdOnScreenIsNotReadyAgainUntilItClosesAndReloads) {
  const platform::SecondNetworkScript placements;
  for (const std::string& placement :
       {placements.interstitial_placement, placements.rewarded_placement}) {
    SCOPED_TRACE(placement);
    AdSimulation sim;
    sim.second.interstitial.load_delay = sim.second.rewarded.load_delay = kLoadDelay;
    sim.second.rewarded.video_seconds = 1.0;
    AdsWorld t(sim);
    auto* sdk = t.world.service<platform::SecondAdNetwork>();
    sdk->initialize("game", true);
    t.run_seconds(kLoadDelay + 0.1);
    ASSERT_TRUE(sdk->is_ready(placement));
    std::vector<platform::ShowResult> results;
    platform::ShowOptions options;
    options.resultCallback = [&](platform::ShowResult r) { results.push_back(r); };
    sdk->show(placement, options);
    EXPECT_FALSE(sdk->is_ready(placement)) << "the ad on screen is used";
    sdk->show(placement, options);
    t.run_seconds(0.1);
    EXPECT_EQ(results, (std::vector<platform::ShowResult>{platform::ShowResult::Failed}))
        << "a second show while the first is up fails";
    t.run_seconds(1.2);  // past the rewarded video
    ASSERT_TRUE(t.close_ad());
    t.run_seconds(kLoadDelay + 0.2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), platform::ShowResult::Finished);
    EXPECT_TRUE(sdk->is_ready(placement)) << "closed, it loads the next one";
  }
}

}  // namespace
