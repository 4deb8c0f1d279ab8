#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace game {

// Button handlers of the menus and the play screen; which control calls which is set in the scene.
class UIInputScript : public engine::Component {
 public:
  engine::Sprite sprt_off;
  engine::Sprite sprt_on;
  engine::Ref<engine::Button> btnVibret;

  // Starts the level: mosquito shown, play panel, following camera on.
  void Tap();
  void PowerUp();
  void Skin();
  void Vibretion();
  void InFo();
  void Restart();
  void close_TargetInstruction();
  void ClickTest();

 protected:
  void on_enable() override;
};

}  // namespace game
