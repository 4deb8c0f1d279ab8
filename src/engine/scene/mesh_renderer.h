#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// A lit, coloured primitive of unit size (box 1x1x1, sphere and capsule of diameter 1, capsule and
// cylinder 2 high along Y as in common engines' primitives, plane 1x1 facing +Y), sized by the
// node's scale. Drawn while enabled and active.
class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  // Room shells are seen from inside only: their outward faces are culled.
  bool inside_only = false;
  // Draws a soft round shadow on the floor below (flying and walking things).
  bool blob_shadow = false;
  bool unlit = false;
};

}  // namespace engine
