#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// Keeps its node at a fixed place in front of the main camera (the skin screen's 3D preview).
class CameraAnchor : public engine::Component {
 public:
  engine::Vec3 offset{0.0f, 0.0f, 1.0f};  // in the camera's axes
  engine::Vec3 turn{0.0f};                // Euler degrees, relative to the camera

 protected:
  void on_enable() override;
  void late_update() override;

 private:
  void follow();
};

}  // namespace content
