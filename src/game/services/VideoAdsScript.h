#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "platform/ads/second_ad_network.h"

namespace game {

// The second ad network: a banner at the bottom centre once one is ready, interstitials and
// rewarded videos by placement name; the main ad manager's fallback. A single instance whose node
// survives scene loads (awake: a later copy destroys its whole node); start initialises the SDK
// when the internet is reachable.
class VideoAdsScript : public engine::Component {
 public:
  static engine::Ref<VideoAdsScript> videoAds;

  std::string ProjectId = "1234567";
  std::string BannerId = "Banner_Android";
  std::string InterstitialId = "Interstitial_Android";
  std::string RewardedId = "Rewarded_Android";
  bool testMode = true;
  bool IsLoadBannerStart = false;

  void ShowBannerAds_Video();
  void ShowInterstitialAds_Video();
  void ShowRewardedAds_Video();
  // Bound to a control of the screen.
  void HideBannerAds_Video();
  // The SDK's result of a rewarded show (main thread).
  void HandleShowResult(platform::ShowResult result);

 protected:
  void awake() override;
  void start() override;

 private:
  platform::SecondAdNetwork* network() const;
  engine::Routine ShowBannerWhenReady();
};

}  // namespace game
