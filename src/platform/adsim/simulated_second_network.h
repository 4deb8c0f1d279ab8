#pragma once

// The second network in test mode. Once initialised it loads each placement of the script by
// itself (real time, the script's delay) while the internet is reachable, and loads it again after
// each show; a placement the script does not name never becomes ready.

#include <memory>

#include "platform/ads/second_ad_network.h"
#include "platform/adsim/ad_simulation.h"

namespace platform::adsim {

class AdStage;

class SimulatedSecondNetwork : public SecondAdNetwork {
 public:
  struct State;

  SimulatedSecondNetwork(AdStage& stage, SecondNetworkScript script);
  ~SimulatedSecondNetwork() override;

  void initialize(const std::string& game_id, bool test_mode) override;
  bool is_ready() const override;
  bool is_ready(const std::string& placement) const override;
  void show(const std::string& placement) override;
  void show(const std::string& placement, const ShowOptions& options) override;
  void set_banner_position(BannerPosition position) override;
  void show_banner(const std::string& placement) override;
  void hide_banner() override;

  // What tests ask of the network.
  bool initialized() const;
  int banner_shows() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::adsim
