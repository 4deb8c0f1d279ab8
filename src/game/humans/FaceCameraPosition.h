#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace game {

class HumanAnimationScript;

// Keeps the human's face camera node at the height of the human's marker point.
class FaceCameraPosition : public engine::Component {
 protected:
  void on_enable() override;
  void late_update() override;

 private:
  engine::Ref<HumanAnimationScript> human_animation;
};

}  // namespace game
