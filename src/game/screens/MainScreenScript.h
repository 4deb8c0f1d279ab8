#pragma once

#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/base/ref.h"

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
