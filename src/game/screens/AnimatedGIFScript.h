#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

// A frame-by-frame picture animation that loops over its frames for the life of the component.
class AnimatedGIFScript : public engine::Component {
 public:
  std::vector<engine::Sprite> frames;
  engine::Ref<engine::Image> explosion;
  float frameRate = 0.1f;  // seconds between two frames

 protected:
  void start() override;
  void on_enable() override;

 private:
  void ChangeImage();
  void StepEvery(float first_delay);

  int currentImage = 0;
  // Hiding the node ends the repeating step; showing it again after start resumes it.
  bool started_ = false;
};

}  // namespace game
