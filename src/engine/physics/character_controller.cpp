#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Penetrations shallower than this are resting contact, not a block.
constexpr float kSlop = 1e-5f;
constexpr int kMaxSubsteps = 1024;
constexpr int kPushIterations = 4;

struct Capsule {
  Vec3 centre;
  float half_segment;  // from the centre to each end of the inner segment
  float radius;

  Vec3 bottom() const { return centre - kUp * half_segment; }
  Vec3 top() const { return centre + kUp * half_segment; }
};

Vec3 closest_on_segment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

bool in_subtree(const Node& node, const Node& root) {
  for (const Node* n = &node; n; n = n->parent())
    if (n == &root) return true;
  return false;
}

// Direction out of a collider for a point that lies inside it.
Vec3 escape_direction(const Collider& c, const Vec3& p, float& extra_depth) {
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vec3 centre, half;
    Vec3 axes[3];
    box->world_box(centre, half, axes);
    int best = 0;
    float best_gap = 0.0f;
    float side = 1.0f;
    for (int i = 0; i < 3; ++i) {
      const float local = glm::dot(p - centre, axes[i]);
      const float gap = half[i] - std::abs(local);
      if (i == 0 || gap < best_gap) {
        best = i;
        best_gap = gap;
        side = local < 0.0f ? -1.0f : 1.0f;
      }
    }
    extra_depth = std::max(best_gap, 0.0f);
    return axes[best] * side;
  }
  Vec3 centre;
  float radius = 0.0f;
  c.bounding_sphere(centre, radius);
  const Vec3 out = p - centre;
  const float len = glm::length(out);
  extra_depth = std::max(radius - len, 0.0f);
  return len > 1e-6f ? out / len : kUp;
}

// How far the capsule reaches into c and along which direction it leaves; false when apart.
bool penetration(const Capsule& cap, const Collider& c, Vec3& normal, float& depth) {
  const Vec3 a = cap.bottom();
  const Vec3 b = cap.top();
  Vec3 centre;
  float bound = 0.0f;
  c.bounding_sphere(centre, bound);
  // Alternate between the closest points of the two convex volumes; a few rounds settle it.
  Vec3 p = closest_on_segment(a, b, centre);
  Vec3 q = c.closest_point(p);
  for (int i = 0; i < 4; ++i) {
    const Vec3 next = closest_on_segment(a, b, q);
    if (glm::length(next - p) < 1e-6f) break;
    p = next;
    q = c.closest_point(p);
  }
  const Vec3 gap = p - q;
  const float dist = glm::length(gap);
  if (dist > 1e-6f) {
    if (dist >= cap.radius) return false;
    normal = gap / dist;
    depth = cap.radius - dist;
    return true;
  }
  float extra = 0.0f;
  normal = escape_direction(c, p, extra);
  depth = cap.radius + extra;
  return true;
}

}  // namespace

void CharacterController::world_capsule(Vec3& bottom, Vec3& top, float& world_radius) const {
  const Node& n = node();
  const Vec3 scale = n.lossy_scale();
  world_radius = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z));
  const float total = std::max(std::abs(height) * std::abs(scale.y), 2.0f * world_radius);
  const Vec3 c = n.position() + center * scale;
  const Vec3 half = kUp * (total * 0.5f - world_radius);
  bottom = c - half;
  top = c + half;
}

bool CharacterController::move(const Vec3& displacement) {
  collided_ = false;
  // A broken displacement would poison the node's position for good; such a move does nothing.
  if (!active_and_enabled() || !std::isfinite(glm::dot(displacement, displacement))) return false;
  Node& self = node();

  Vec3 bottom, top;
  Capsule cap{};
  world_capsule(bottom, top, cap.radius);
  cap.centre = (bottom + top) * 0.5f;
  cap.half_segment = glm::length(top - bottom) * 0.5f;
  const Vec3 start = cap.centre;

  // Only solids near the whole path take part.
  const float travel = glm::length(displacement);
  const Vec3 mid = start + displacement * 0.5f;
  const float reach = travel * 0.5f + cap.half_segment + cap.radius + 0.01f;
  std::vector<Collider*>& solids = solids_;
  solids.clear();
  for (Collider* c : world().physics().colliders()) {
    if (c->is_trigger || !c->participates() || in_subtree(c->node(), self)) continue;
    Vec3 bc;
    float br = 0.0f;
    c->bounding_sphere(bc, br);
    const Vec3 d = bc - mid;
    if (glm::dot(d, d) <= (reach + br) * (reach + br)) solids.push_back(c);
  }

  // Short substeps keep a thin wall from being skipped; pushing out along each contact normal
  // after each one removes the motion into a solid and keeps the motion along it.
  const float max_step = std::max(cap.radius * 0.5f, 1e-3f);
  const int steps = static_cast<int>(
      std::clamp(std::ceil(travel / max_step), 1.0f, static_cast<float>(kMaxSubsteps)));
  // The pushes are kept apart from the motion so that an unblocked move lands exactly.
  Vec3 pushed_by{0.0f};
  for (int s = 1; s <= steps; ++s) {
    const Vec3 moved = s == steps
                           ? displacement
                           : displacement * (static_cast<float>(s) / static_cast<float>(steps));
    cap.centre = start + moved + pushed_by;
    for (int iter = 0; iter < kPushIterations; ++iter) {
      bool pushed = false;
      for (const Collider* c : solids) {
        Vec3 normal;
        float depth = 0.0f;
        if (!penetration(cap, *c, normal, depth) || depth <= kSlop) continue;
        cap.centre += normal * depth;
        pushed_by += normal * depth;
        pushed = true;
        collided_ = true;
      }
      if (!pushed) break;
    }
  }

  self.set_position(self.position() + (displacement + pushed_by));
  return collided_;
}

}  // namespace engine
