#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// Breathes its interface rect in and out, to draw the eye (the start screen's call to play).
class Pulse : public engine::Component {
 public:
  float amount = 0.06f;  // fraction of the size
  float per_second = 1.4f;

 protected:
  void start() override;
  void update() override;

 private:
  engine::Vec2 rest_{0.0f};
};

}  // namespace content
