#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace game {

// Shows a number of obstacles, drawn at random among the node's own children, for the stored level.
class RandomObstaclsScript : public engine::Component {
 public:
  std::int32_t obstaclsShowAtLevel = 0;

 private:
  std::int32_t obstaclCount = 0;
  std::int32_t counter = 0;

 public:
  // Obstacle counts drawn from on level 5 and above.
  std::vector<std::int32_t> totalObstacls;

 protected:
  void on_enable() override;

 private:
  void HumnanEnable(std::int32_t level);
  void ObstaclsShow(std::int32_t total);
};

}  // namespace game
