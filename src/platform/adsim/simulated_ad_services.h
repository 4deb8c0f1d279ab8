#pragma once

// Both simulated ad networks for one world, on one stage, provided to the world as its
// MainAdNetwork, SecondAdNetwork and AdOverlayQuery for as long as this object lives. Every front
// end (desktop, web, headless) makes one after its world; it must go before the world does.

#include "platform/ads/ad_overlay.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/adsim/ad_stage.h"
#include "platform/adsim/simulated_main_network.h"
#include "platform/adsim/simulated_second_network.h"

namespace engine {
class World;
}

namespace platform::adsim {

class SimulatedAdServices : public AdOverlayQuery {
 public:
  SimulatedAdServices(engine::World& world, const AdSimulation& simulation);
  ~SimulatedAdServices() override;
  SimulatedAdServices(const SimulatedAdServices&) = delete;
  SimulatedAdServices& operator=(const SimulatedAdServices&) = delete;

  AdStage& stage() { return stage_; }
  SimulatedMainNetwork& main() { return main_; }
  SimulatedSecondNetwork& second() { return second_; }
  AdOverlay showing() const override;

 private:
  engine::World& world_;
  AdStage stage_;
  SimulatedMainNetwork main_;
  SimulatedSecondNetwork second_;
};

}  // namespace platform::adsim
