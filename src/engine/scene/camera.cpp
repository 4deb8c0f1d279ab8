#include "engine/scene/camera.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

Vec3 Camera::world_to_screen(const Vec3& world_point) const {
  const Node& n = node();
  // Camera space: +X right, +Y up, +Z along the view; the node's scale plays no part.
  const Vec3 local = glm::inverse(n.rotation()) * (world_point - n.position());
  const Vec2 screen = world().screen_size();
  const float width = screen.x > 0.0f ? screen.x : 1.0f;
  const float height = screen.y > 0.0f ? screen.y : 1.0f;
  const float focal = 1.0f / std::tan(glm::radians(field_of_view) * 0.5f);
  // A point behind the camera projects mirrored through the centre, as a perspective divide does.
  float depth = local.z;
  if (std::abs(depth) < 1e-6f) depth = depth < 0.0f ? -1e-6f : 1e-6f;
  const float ndc_x = local.x * focal / ((width / height) * depth);
  const float ndc_y = local.y * focal / depth;
  return {(ndc_x + 1.0f) * 0.5f * width, (1.0f - ndc_y) * 0.5f * height, local.z};
}

}  // namespace engine
