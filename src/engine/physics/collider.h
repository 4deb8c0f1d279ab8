#pragma once

// Box and sphere colliders, placed and oriented by their node's world transform (scaled by it).
// A trigger never blocks; a solid collider blocks character controllers. Trigger contacts are
// reported to both nodes' components (see Physics).

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class Physics;

class Collider : public Component {
 public:
  Vec3 center{0.0f};
  bool is_trigger = false;

  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  // Enabled, on an active node, not being destroyed.
  bool participates() const;

  // World-space closest point of the collider's volume to p (p itself when inside).
  virtual Vec3 closest_point(const Vec3& p) const = 0;
  // World-space bounding sphere of the volume.
  virtual void bounding_sphere(Vec3& centre, float& radius) const = 0;

 private:
  friend class Physics;
  // Set once Physics has found the collider in the world's registry; cleared copies register anew.
  Physics* physics_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};

  Vec3 closest_point(const Vec3& p) const override;
  void bounding_sphere(Vec3& centre, float& radius) const override;
  // World centre, half extents along the box's own axes, and those axes.
  void world_box(Vec3& centre, Vec3& half_extents, Vec3 axes[3]) const;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  Vec3 closest_point(const Vec3& p) const override;
  void bounding_sphere(Vec3& centre, float& radius) const override;
  Vec3 world_center() const;
  // Radius scaled by the node's largest world scale.
  float world_radius() const;
};

// Whether two colliders' volumes overlap.
bool overlaps(const Collider& a, const Collider& b);

}  // namespace engine
