#pragma once

// The main network in test mode: every ad is a test creative of our own. A load takes the script's
// delay of real time and fills when the unit identifier is not empty, the internet is reachable
// and the script allows it.

#include <memory>

#include "platform/ads/main_ad_network.h"
#include "platform/adsim/ad_simulation.h"

namespace platform::adsim {

class AdStage;

class SimulatedMainNetwork : public MainAdNetwork {
 public:
  struct State;

  SimulatedMainNetwork(AdStage& stage, MainNetworkScript script);
  ~SimulatedMainNetwork() override;

  void initialize(std::function<void()> on_complete) override;
  std::shared_ptr<BannerView> create_banner_view(const std::string& unit_id, AdSize size,
                                                 AdPosition position) override;
  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;
  std::shared_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) override;

  // What tests ask of the network.
  int initialize_calls() const;
  int loads_started() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::adsim
