#pragma once

#include "engine/scene/component.h"
#include "engine/base/ref.h"

namespace game {

// The main ad manager. No ad network is connected yet, so every request only says so in the log.
class AdsManagerScript : public engine::Component {
 public:
  // Set when the manager becomes active.
  static engine::Ref<AdsManagerScript> Instance;

  void RequestBanner();
  void ShowInterstitial();
  void ShowRewardedAd();

 protected:
  void on_enable() override;
};

}  // namespace game
