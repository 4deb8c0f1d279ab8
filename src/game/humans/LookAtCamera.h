#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Turns its node to face the main camera every frame.
class LookAtCamera : public engine::Component {
 protected:
  void on_enable() override;
  void update() override;

 private:
  engine::Ref<engine::Node> target;
};

}  // namespace game
