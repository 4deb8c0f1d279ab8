#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// Turns its node about its own axes at a steady rate (fan blades, skin previews).
class Spinner : public engine::Component {
 public:
  engine::Vec3 degrees_per_second{0.0f};

 protected:
  void update() override;
};

}  // namespace content
