#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"

namespace game {

// The settings panel: vibration toggle, volume slider and privacy-policy link.
class SettlingScript : public engine::Component {
 public:
  engine::Sprite sprt_off;
  engine::Sprite sprt_on;
  engine::Ref<engine::Button> btnVibret;
  engine::Ref<engine::Slider> slider_vol;

  void Vibration();
  // Bound to the slider's change: stores the volume and applies it when a sound manager exists.
  void VolumeSlider();
  void PrivacyPolicy();

 protected:
  void on_enable() override;
};

}  // namespace game
