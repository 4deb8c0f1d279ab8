#pragma once

#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace game {

// On the steering drag area: turns each drag into a turn of the mosquito, lifts it off a skin,
// and on level 1 runs the instruction sequence once per load.
class PlayerRotateCollider : public engine::Component {
 protected:
  void on_drag() override;

 private:
  engine::Routine WaitToInstruction();

  bool isShow = true;
};

}  // namespace game
