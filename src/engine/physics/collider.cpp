/*
 * Places box and sphere colliders in world space from their node's transform and decides whether
 * two colliders meet. Sizes, centres and axes are worked out from the node at each call, so
 * nothing here goes stale when a node moves. overlaps() picks the test by shape: sphere pairs
 * compare distances, a sphere against another shape uses that shape's closest_point(), box pairs
 * use separating axes, and the rest fall back on bounding spheres. Touching counts as meeting in
 * these tests.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/node.h"

namespace engine {

Collider::Collider() = default;

// physics_ is not taken from the original: a registration belongs to one object, and the
// destructor uses physics_ to remove itself.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), is_trigger(other.is_trigger) {}

Collider::~Collider() {
  if (physics_) physics_->remove(*this);
}

bool Collider::participates() const {
  if (!enabled() || destroy_pending()) return false;
  const Node* n = &node();
  if (!n->active_in_hierarchy()) return false;
  // A destroy of an ancestor takes the collider with it at the end of the frame.
  for (; n; n = n->parent())
    if (n->destroy_pending()) return false;
  return true;
}

namespace {

Vec3 abs3(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

float max_abs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool spheres_overlap(const Vec3& ca, float ra, const Vec3& cb, float rb) {
  const Vec3 d = cb - ca;
  const float r = ra + rb;
  return glm::dot(d, d) <= r * r;
}

bool sphere_overlaps(const Vec3& centre, float radius, const Collider& c) {
  // A centre inside the shape is its own closest point, so the distance is about zero and the test
  // passes.
  const Vec3 d = c.closest_point(centre) - centre;
  return glm::dot(d, d) <= radius * radius;
}

// Separating axis test of two oriented boxes: the three axes of each box and their nine cross
// products. A small bias on the rotation terms keeps near-parallel edges from faking a separation.
bool boxes_overlap(const Vec3& ca, const Vec3& ha, const Vec3 (&axa)[3], const Vec3& cb,
                   const Vec3& hb, const Vec3 (&axb)[3]) {
  constexpr float kBias = 1e-6f;
  float r[3][3];
  float abs_r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // r[i][j] is the part of b's axis j along a's axis i, which lets the tests below work in a's
      // frame.
      r[i][j] = glm::dot(axa[i], axb[j]);
      abs_r[i][j] = std::abs(r[i][j]) + kBias;
    }
  const Vec3 d = cb - ca;
  const float t[3] = {glm::dot(d, axa[0]), glm::dot(d, axa[1]), glm::dot(d, axa[2])};

  // Along each axis of a, the centre distance is held against the sum of both boxes' reaches. Two
  // aligned boxes with half extents of 1 and centres 3 apart on x give 3 > 2 and are separate; at
  // 2 apart they still meet.
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * abs_r[i][0] + hb[1] * abs_r[i][1] + hb[2] * abs_r[i][2];
    if (std::abs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * abs_r[0][j] + ha[1] * abs_r[1][j] + ha[2] * abs_r[2][j];
    const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::abs(dist) > ra + hb[j]) return false;
  }
  // Axis i of a crossed with axis j of b. It is perpendicular to both, so ha[i] and hb[j] add
  // nothing to the reaches. It is not normalized, because its length scales both sides of the
  // comparison alike.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ha[i1] * abs_r[i2][j] + ha[i2] * abs_r[i1][j];
      const float rb = hb[j1] * abs_r[i][j2] + hb[j2] * abs_r[i][j1];
      const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(dist) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

void BoxCollider::world_box(Vec3& centre, Vec3& half_extents, Vec3 axes[3]) const {
  const Node& n = node();
  const Quat q = n.rotation();
  centre = n.transform_point(center);
  // The absolute values keep the extents non-negative under a negative size or a mirroring scale,
  // as the clamp in closest_point() needs its lower bound below its upper. Size (2, 4, 2) with
  // scale (1, -0.5, 1) gives (1, 1, 1).
  half_extents = abs3(size) * 0.5f * abs3(n.lossy_scale());
  axes[0] = q * kRight;
  axes[1] = q * kUp;
  axes[2] = q * kForward;
}

Vec3 BoxCollider::closest_point(const Vec3& p) const {
  Vec3 c;
  Vec3 h;
  Vec3 axes[3];
  world_box(c, h, axes);
  const Vec3 d = p - c;
  Vec3 out = c;
  // Each axis is clamped on its own, which is exact because the axes are perpendicular unit
  // vectors. A point inside comes back unchanged apart from rounding.
  for (int i = 0; i < 3; ++i) out += axes[i] * std::clamp(glm::dot(d, axes[i]), -h[i], h[i]);
  return out;
}

void BoxCollider::bounding_sphere(Vec3& centre, float& r) const {
  Vec3 h;
  Vec3 axes[3];
  world_box(centre, h, axes);
  r = glm::length(h);
}

Vec3 SphereCollider::world_center() const { return node().transform_point(center); }

// A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 with scale (1,
// 3, 2) gives 1.5.
float SphereCollider::world_radius() const {
  return std::abs(radius) * max_abs(node().lossy_scale());
}

Vec3 SphereCollider::closest_point(const Vec3& p) const {
  const Vec3 c = world_center();
  const float r = world_radius();
  const Vec3 d = p - c;
  const float len2 = glm::dot(d, d);
  // Past this line len2 is above zero, so the division below holds even for a zero radius.
  if (len2 <= r * r) return p;
  return c + d * (r / std::sqrt(len2));
}

void SphereCollider::bounding_sphere(Vec3& centre, float& r) const {
  centre = world_center();
  r = world_radius();
}

bool overlaps(const Collider& a, const Collider& b) {
  const auto* sa = dynamic_cast<const SphereCollider*>(&a);
  const auto* sb = dynamic_cast<const SphereCollider*>(&b);
  if (sa && sb)
    return spheres_overlap(sa->world_center(), sa->world_radius(), sb->world_center(),
                           sb->world_radius());
  if (sa) return sphere_overlaps(sa->world_center(), sa->world_radius(), b);
  if (sb) return sphere_overlaps(sb->world_center(), sb->world_radius(), a);

  const auto* ba = dynamic_cast<const BoxCollider*>(&a);
  const auto* bb = dynamic_cast<const BoxCollider*>(&b);
  if (ba && bb) {
    Vec3 ca, ha, cb, hb;
    Vec3 axa[3], axb[3];
    ba->world_box(ca, ha, axa);
    bb->world_box(cb, hb, axb);
    return boxes_overlap(ca, ha, axa, cb, hb, axb);
  }

  // Shapes without an exact test meet when their bounding spheres do.
  Vec3 ca, cb;
  float ra = 0.0f, rb = 0.0f;
  a.bounding_sphere(ca, ra);
  b.bounding_sphere(cb, rb);
  return spheres_overlap(ca, ra, cb, rb);
}

}  // namespace engine
