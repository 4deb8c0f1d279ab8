#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace game {

// Walks a human to and fro between where it stands at its first frame (A) and A + MoveBy (B),
// waiting time_to_wait at each end. Runs in physics steps for the whole life of the node.
class HumanMoveScript : public engine::Component {
 public:
  engine::Vec3 MoveBy{0.0f};

 private:
  engine::Vec3 pointA{0.0f};
  engine::Vec3 pointB{0.0f};

 public:
  float time_to_wait = 0.0f;

 private:
  float delay = 0.0f;

 public:
  // Velocity in the node's own axes, units per second.
  engine::Vec3 SpeedAndDirection{0.0f};
  // Relative turn at the start of each leg to B.
  float AToB = 0.0f;
  // Absolute local heading set at the start of each leg to A.
  float BToA = 0.0f;

 private:
  bool isRotateAB = false;
  bool isRotateBA = false;
  bool toB = true;

  // Within 0.2 in x and y; z does not count.
  static bool isArrived(const engine::Vec3& pos, const engine::Vec3& target);

 protected:
  void start() override;
  void fixed_update() override;
};

}  // namespace game
