/*
 * Walks a node between two points in fixed steps, with a wait at each end. time_to_wait is itself
 * the countdown, so start saves its first value in delay to refill it. Each leg turns the node
 * once and then moves it by the same velocity in its own axes, so the turn alone decides which way
 * it goes.
 */
#include "game/humans/HumanMoveScript.h"

#include <glm/geometric.hpp>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace game {

bool HumanMoveScript::isArrived(const engine::Vec3& pos, const engine::Vec3& target) {
  return glm::distance(engine::Vec3(pos.x, pos.y, 0.0f), engine::Vec3(target.x, target.y, 0.0f)) <=
         0.2f;
}

void HumanMoveScript::start() {
  isRotateAB = false;
  isRotateBA = false;
  pointA = node().position();
  pointB = pointA + MoveBy;
  delay = time_to_wait;
}

void HumanMoveScript::fixed_update() {
  const float h = world().time().fixed_delta();
  time_to_wait -= h;
  if (time_to_wait > 0.0f) return;

  engine::Node& self = node();
  if (toB) {
    if (isArrived(self.position(), pointB)) {
      isRotateAB = false;
      isRotateBA = false;
      toB = false;
      time_to_wait = delay;
      // Falls through: the step that reaches B already heads back towards A.
    } else {
      if (!isRotateAB) {
        engine::log_line("Rotate A to B  ", engine::format_float(AToB));
        // Adds to the current heading: with BToA 90 and AToB 180, each leg to B after the first
        // has a local heading of 270.
        self.rotate(engine::Vec3(0.0f, AToB, 0.0f));
        isRotateAB = true;
      }
      self.translate(SpeedAndDirection * h);
      return;
    }
  }

  if (isArrived(pointA, self.position())) {
    isRotateAB = false;
    isRotateBA = false;
    toB = true;
    time_to_wait = delay;
    return;
  }
  if (!isRotateBA) {
    self.set_local_euler(engine::Vec3(0.0f, BToA, 0.0f));
    isRotateBA = true;
  }
  self.translate(SpeedAndDirection * h);
}

}  // namespace game
