#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// Slides its interface rect to and fro along x (the steering hint's hand).
class SwipeHint : public engine::Component {
 public:
  float distance = 120.0f;  // reference units either way
  float per_second = 0.6f;

 protected:
  void start() override;
  void update() override;

 private:
  engine::Vec2 rest_{0.0f};
};

}  // namespace content
