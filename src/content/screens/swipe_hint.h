#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// Slides its interface rect to and fro, once along x and then once along y, over and over (the
// steering hint's hand showing every way a drag steers).
class SwipeHint : public engine::Component {
 public:
  float distance = 120.0f;  // reference units either way along x
  float rise = 40.0f;       // and along y
  float per_second = 0.6f;

 protected:
  void start() override;
  void update() override;

 private:
  engine::Vec2 rest_{0.0f};
};

}  // namespace content
