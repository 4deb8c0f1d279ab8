#pragma once

#include "engine/component.h"
#include "engine/node.h"
#include "engine/ref.h"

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
