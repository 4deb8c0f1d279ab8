#pragma once

// Both test ad networks for one world, on one stage, provided to the world as its MainAdNetwork and
// SecondAdNetwork for as long as this object lives. Every front end (desktop, web, headless) makes
// one after its world; it must go before the world does.

#include "platform/testads/ad_simulation.h"
#include "platform/testads/ad_stage.h"
#include "platform/testads/test_main_network.h"
#include "platform/testads/test_second_network.h"

namespace engine {
class World;
}

namespace platform::testads {

class TestAdServices {
 public:
  TestAdServices(engine::World& world, const AdSimulation& simulation);
  ~TestAdServices();
  TestAdServices(const TestAdServices&) = delete;
  TestAdServices& operator=(const TestAdServices&) = delete;

  AdStage& stage() { return stage_; }
  TestMainNetwork& main() { return main_; }
  TestSecondNetwork& second() { return second_; }

 private:
  engine::World& world_;
  AdStage stage_;
  TestMainNetwork main_;
  TestSecondNetwork second_;
};

}  // namespace platform::testads
