#pragma once

#include <memory>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "platform/ads/main_ad_network.h"

namespace game {

// The splash: shows its picture, loads an interstitial with the splash unit identifier, shows it
// when the stored splash switch asks for it, then hides the picture and reveals the first child of
// "CanvStart". Runs at each activation (on_enable); deactivation stops the wait.
class UISplashscreen : public engine::Component {
 public:
  float waitTime = 4.0f;
  engine::Ref<engine::Node> go_splash;

 protected:
  void on_enable() override;

 private:
  std::shared_ptr<platform::InterstitialAd> interstitial;

  engine::Routine waitAndShowAd();
  void RequestInterstitial();
  void ShowInterstitial();
  platform::AdRequest CreateAdRequest() const;
  void HideSplash();
};

}  // namespace game
