#pragma once

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace game {

// The loading bar of the loading scene; opens "GameScene" once the bar is full.
class MainScreenScript : public engine::Component {
 public:
  engine::Ref<engine::Image> Img_Fill;

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
