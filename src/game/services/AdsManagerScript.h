#pragma once

#include <memory>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "platform/ads/main_ad_network.h"

namespace game {

// The manager of the main ad network: keeps one banner, one interstitial and one rewarded ad
// loaded with the stored unit identifiers and shows them at the game's moments, handing over to
// the second network (VideoAdsScript) where the stored settings rule the main one out.
// awake claims Instance (a later copy removes only itself) whether or not the component is
// switched on; start, once AdsIDGet has switched it on, initialises the SDK and requests the ads.
class AdsManagerScript : public engine::Component {
 public:
  static engine::Ref<AdsManagerScript> Instance;

  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::shared_ptr<platform::RewardedAd> rewardedAd;
  std::shared_ptr<platform::BannerView> bannerView;

  void RequestBanner();
  void ShowInterstitial();
  void ShowRewardedAd();
  // Bound to a control of the screen.
  void HideBannerAds();

 protected:
  void awake() override;
  void start() override;

 private:
  // Logs, naming the operation, when the host provides no network.
  platform::MainAdNetwork* network(const char* operation) const;
  bool online() const;
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  platform::AdRequest CreateAdRequest() const;
  void HandleAdFailedToLoad();
  void HandleUserEarnedReward(const platform::Reward& reward);
};

}  // namespace game
