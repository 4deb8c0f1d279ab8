/*
 * Moves the mosquito through its character controller each frame and turns it by an accumulated
 * yaw and pitch. Steering and flight meet only in the node's rotation: RotationMosquito sets it,
 * and update then moves along the resulting forward direction. Enabling has to come first, since
 * it finds the controller and records the speed that the fall is scaled from.
 */
#include "game/mosquito/MosquitoMovement.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/mosquito/SteeringSensitivity.h"

namespace game {

void MosquitoMovement::on_enable() {
  speed = 0.0f;
  // Taken anew at each enable, so ForwardSpeed must already hold the normal speed by then.
  DefaultSpeed = ForwardSpeed;
  player = get_component<engine::CharacterController>();
  if (!player)
    engine::log_line("MosquitoMovement on " + node().name() +
                     " has no character controller: it cannot fly");

  auto& prefs = world().prefs();
  // Written only when no usable value is stored, so enabling again keeps the player's own setting.
  if (!SteeringSensitivityIsSet(prefs)) {
    prefs.set_float(PPS::SpeedUpSensitivity, sensitivity);
    prefs.save();
  }
}

void MosquitoMovement::update() {
  if (!player) return;
  const float dt = world().time().delta();
  const float gate = static_cast<float>(instructionSpeeed);
  if (!GameOver::isBiting)
    player->move(node().forward() * dt * static_cast<float>(ForwardSpeed) * gate);
  // The dying mosquito drops along its own down direction at five times its default speed.
  if (GameOver::isDown)
    player->move(node().up() * dt * static_cast<float>(DefaultSpeed) * -5.0f * gate);
}

void MosquitoMovement::RotationMosquito(float x, float y) {
  const auto& prefs = world().prefs();
  const float sensitivity_now = SteeringSensitivity(prefs);
  currentRotation.x += DragTurnDegrees(sensitivity_now, x);
  currentRotation.y -= DragTurnDegrees(sensitivity_now, y);
  // Yaw wraps past a full turn, 365 becoming 5, while pitch is held within 30 degrees either way.
  currentRotation.x = ClampAngle(currentRotation.x, -360.0f, 360.0f);
  currentRotation.y = ClampAngle(currentRotation.y, -30.0f, 30.0f);
  node().set_local_euler({currentRotation.y, currentRotation.x, 0.0f});
}

float MosquitoMovement::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

}  // namespace game
