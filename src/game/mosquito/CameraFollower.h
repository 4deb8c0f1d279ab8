#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Eases its node towards the followed node's position and heading every physics step. It follows
// turns about the vertical axis only, so the mosquito's pitch never tilts the camera.
class CameraFollower : public engine::Component {
 public:
  engine::Ref<engine::Node> Target;
  float PositionFolowForce = 5.0f;
  float RotationFolowForce = 5.0f;

 protected:
  void fixed_update() override;
};

}  // namespace game
