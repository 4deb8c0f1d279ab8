#pragma once

// The test creatives, built as interface nodes on the stage's top canvas: a bottom banner, a
// full-screen interstitial with a close control and a rewarded video with a visible countdown.
// Node names the pilot and the tests look up: "AdBanner", "AdInterstitial", "AdRewarded", and the
// close control "btnAdClose" of either full-screen ad.

#include <functional>
#include <optional>
#include <string>

#include "platform/adsim/ad_simulation.h"

namespace engine {
class Node;
}

namespace platform::adsim {

class AdStage;

inline constexpr const char* kBannerNode = "AdBanner";
inline constexpr const char* kInterstitialNode = "AdInterstitial";
inline constexpr const char* kRewardedNode = "AdRewarded";
inline constexpr const char* kCloseButton = "btnAdClose";

// Who serves the ad, as the creative's small print says.
struct AdBrand {
  std::string network;
  std::string unit;
};

// A banner of 320 x 50 reference units at the bottom centre; the screens keep that spot free.
// on_click: the player tapped it.
engine::Node& build_banner(AdStage& stage, const AdBrand& brand, std::function<void()> on_click);

// on_close runs once, after the creative is gone.
engine::Node& build_interstitial(AdStage& stage, const AdBrand& brand,
                                 std::function<void()> on_close);

// The video counts down `seconds` of real time; on_end runs when it reaches its end, on_close
// (with whether the end was reached) once the creative is gone. A scripted result plays the
// viewer's part: "finished" closes itself just after the end, "skipped" halfway.
engine::Node& build_rewarded(AdStage& stage, const AdBrand& brand, double seconds,
                             std::optional<ScriptedResult> script, std::function<void()> on_end,
                             std::function<void(bool reached_end)> on_close);

}  // namespace platform::adsim
