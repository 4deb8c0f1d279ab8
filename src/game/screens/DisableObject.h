#pragma once

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace game {

// Hides its own node DisableTime seconds after each time the node is shown.
class DisableObject : public engine::Component {
 public:
  float DisableTime = 0.0f;

 protected:
  void on_enable() override;

 private:
  engine::Routine waitTodisable();
};

}  // namespace game
