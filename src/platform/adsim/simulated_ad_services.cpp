#include "platform/adsim/simulated_ad_services.h"

#include "engine/scene/world.h"

namespace platform::adsim {

SimulatedAdServices::SimulatedAdServices(engine::World& world, const AdSimulation& simulation)
    : world_(world),
      stage_(world),
      main_(stage_, simulation.main),
      second_(stage_, simulation.second) {
  world_.provide<MainAdNetwork>(&main_);
  world_.provide<SecondAdNetwork>(&second_);
}

SimulatedAdServices::~SimulatedAdServices() {
  world_.provide<MainAdNetwork>(nullptr);
  world_.provide<SecondAdNetwork>(nullptr);
  // An ad still on screen must not leave the game paused for good.
  while (stage_.pauses_held() > 0) stage_.release_pause();
}

}  // namespace platform::adsim
