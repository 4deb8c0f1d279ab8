#pragma once

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/component.h"

namespace game {

// Forward flight, the fall of a dying mosquito, and steering. Sits on the mosquito node next to
// its character controller. The bite logic stops and restarts the flight through ForwardSpeed and
// the GameOver flags; instructionSpeeed gates every movement.
class MosquitoMovement : public engine::Component {
 private:
  engine::Ref<engine::CharacterController> player;

 public:
  // World units per second.
  int ForwardSpeed = 0;
  // ForwardSpeed as it was at the last activation.
  int DefaultSpeed = 0;

 private:
  // x: yaw, y: pitch, in degrees.
  engine::Vec2 currentRotation{0.0f};

 public:
  float maxYAngle = 80.0f;
  // First value of the stored steering sensitivity.
  float sensitivity = 10.0f;

 private:
  float speed = 0.0f;

 public:
  // 1 lets the mosquito fly, 0 holds it in place.
  int instructionSpeeed = 0;

  // Turns by one drag's pointer motion (axis units), whatever the frame's length; called by the
  // steering area.
  void RotationMosquito(float x, float y);

  engine::Vec2 current_rotation() const { return currentRotation; }

 protected:
  void on_enable() override;
  void update() override;

 private:
  // Wraps once by 360 towards [-360, 360], then clamps into [min, max].
  static float ClampAngle(float angle, float min, float max);
};

}  // namespace game
