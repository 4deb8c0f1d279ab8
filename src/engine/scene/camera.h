#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

// A camera looking along its node's +Z. The world's main camera is the one the renderer draws from.
class Camera : public Component {
 public:
  float field_of_view = 60.0f;  // vertical, degrees
  float near_plane = 0.05f;
  float far_plane = 200.0f;
  bool main = true;
  Vec4 background{0.53f, 0.74f, 0.92f, 1.0f};

  // Window pixel position of a world point; z is the distance along the view (negative: behind).
  Vec3 world_to_screen(const Vec3& world_point) const;
};

}  // namespace engine
