#pragma once

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Shakes a node's local position while shakeDuration is above 0. Others start a shake by writing
// shakeDuration (the bite logic writes 0.5 at each obstacle hit), which replaces any time left.
class CameraShake : public engine::Component {
 public:
  engine::Ref<engine::Node> camTransform;
  float shakeDuration = 0.0f;
  float shakeAmount = 0.7f;
  float decreaseFactor = 1.0f;

 protected:
  void awake() override;
  void on_enable() override;
  void update() override;

 private:
  engine::Vec3 originalPos{0.0f};
};

}  // namespace game
