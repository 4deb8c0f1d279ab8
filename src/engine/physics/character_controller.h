#pragma once

// The moving body of a node: an upright capsule (along world Y, whatever the node's rotation)
// moved by collision-aware displacements. Solid colliders stop it and it slides along them;
// triggers never block. Its node's colliders are the ones that meet triggers (see Physics).

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class CharacterController : public Component {
 public:
  Vec3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // whole capsule, at least 2 * radius

  // Moves the node by displacement, stopping at and sliding along solid colliders. Returns true
  // when something blocked part of the motion.
  bool move(const Vec3& displacement);
  bool collided_last_move() const { return collided_; }

  // The capsule in world space: the end points of its inner segment and its radius. The centre
  // offset is scaled by the node's world scale but not rotated.
  void world_capsule(Vec3& bottom, Vec3& top, float& world_radius) const;

 private:
  bool collided_ = false;
  std::vector<class Collider*> solids_;  // kept from move to move, so a move does not allocate
};

}  // namespace engine
