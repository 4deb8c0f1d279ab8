/*
 * Flattens the node tree into lists of drawable items, then works out from those lists where blob
 * shadows fall. One depth-first walk multiplies each node's local transform onto its parent's and
 * records enabled renderers with the resulting world matrix. The shadow step sorts the items into
 * casters and box-shaped receivers, and tests each caster's lowest point against the receivers
 * with a downward ray. Nothing is kept between calls, but the items hold raw pointers into the
 * world, so they must be used while its nodes and components still exist.
 */
#include "render/scene/scene_collect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/scene/mesh_data.h"

namespace render {

namespace {

using engine::Mat4;
using engine::Vec3;

// Returning early drops the whole subtree, not just this node. Scale applies first, then rotation,
// then translation, so a child inherits its parent's scale through the product.
void walk(const engine::Node& node, const Mat4& parent, SceneItems& out) {
  if (!node.active_in_hierarchy() || node.destroy_pending()) return;
  Mat4 local =
      glm::translate(Mat4(1.0f), node.local_position()) * glm::mat4_cast(node.local_rotation());
  local = glm::scale(local, node.local_scale());
  const Mat4 world = parent * local;
  for (const engine::MeshRenderer* m : node.get_components<engine::MeshRenderer>())
    if (m->enabled()) out.meshes.push_back(MeshItem{m, &node, world});
  for (const engine::ModelRenderer* m : node.get_components<engine::ModelRenderer>())
    if (m->enabled() && !m->parts.empty()) out.models.push_back(ModelItem{m, &node, world});
  for (std::size_t i = 0; i < node.child_count(); ++i) walk(*node.child(i), world, out);
}

bool in_subtree(const engine::Node* node, const engine::Node* root) {
  for (const engine::Node* n = node; n; n = n->parent())
    if (n == root) return true;
  return false;
}

// What casts a blob shadow: a box of half extents `unit` placed by `model`.
struct Caster {
  const engine::Node* node;
  Mat4 model;
  Vec3 unit;
};

// An oriented box as the ray test needs it: scale lives in the half extents, so distances along
// the unit axes are in world units.
struct Receiver {
  const engine::Node* node;
  Vec3 centre;
  Vec3 axis[3];  // unit axes
  Vec3 half;     // half extents along them
  bool inside;   // a room shell: the ray meets its inner floor
};

// Distance down from origin to the receiver's surface, or infinity.
float cast_down(const Receiver& r, const Vec3& origin) {
  // Slab test: the ray is inside the box where its spans between the three pairs of faces overlap.
  // From 2 above the centre of an upright box of half height 0.5, the vertical pair gives 1.5 to
  // 2.5, so the answer is 1.5.
  const Vec3 down{0.0f, -1.0f, 0.0f};
  float t_enter = -std::numeric_limits<float>::infinity();
  float t_exit = std::numeric_limits<float>::infinity();
  const Vec3 d = origin - r.centre;
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(d, r.axis[i]);
    const float v = glm::dot(down, r.axis[i]);
    const float h = std::max(r.half[i], 1e-4f);
    // A ray parallel to these faces never crosses them, so it must already lie between them; this
    // also avoids dividing by almost zero.
    if (std::abs(v) < 1e-6f) {
      if (o < -h || o > h) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t0 = (-h - o) / v, t1 = (h - o) / v;
    if (t0 > t1) std::swap(t0, t1);
    t_enter = std::max(t_enter, t0);
    t_exit = std::min(t_exit, t1);
  }
  if (t_enter > t_exit) return std::numeric_limits<float>::infinity();
  // In a shell the ray must start inside, and the exit is the floor. Otherwise a start already
  // below the top face counts as a miss.
  if (r.inside)
    return t_enter < 0.0f && t_exit >= 0.0f ? t_exit : std::numeric_limits<float>::infinity();
  return t_enter >= 0.0f ? t_enter : std::numeric_limits<float>::infinity();
}

}  // namespace

SceneItems collect_scene(const engine::World& world) {
  SceneItems out;
  for (const engine::Node* root : world.roots()) walk(*root, Mat4(1.0f), out);
  return out;
}

Mat4 bounds_placement(const ModelItem& item) {
  const engine::ModelRenderer& m = *item.model;
  // A skinned model whose first joint is gone falls back to its node's matrix as well.
  if (!m.skinned() || m.inverse_bind.empty()) return item.world;
  const engine::Node* root = m.joints.front().get();
  return root ? root->world_matrix() * m.inverse_bind.front() : item.world;
}

std::vector<MeshItem> collect_meshes(const engine::World& world) {
  return collect_scene(world).meshes;
}

std::vector<BlobShadow> place_blob_shadows(const std::vector<MeshItem>& items,
                                           const std::vector<ModelItem>& models) {
  std::vector<Receiver> receivers;
  std::vector<Caster> casters;
  for (const MeshItem& item : items) {
    const engine::MeshRenderer& m = *item.mesh;
    if (m.blob_shadow) casters.push_back({item.node, item.model, unit_half_extents(m.shape)});
    if (m.blob_shadow || m.color.w < 0.99f) continue;
    if (m.shape != engine::MeshShape::Box && m.shape != engine::MeshShape::Plane) continue;
    Receiver r{item.node, Vec3(item.model[3]), {}, {}, m.inside_only};
    const Vec3 unit = unit_half_extents(m.shape);
    for (int i = 0; i < 3; ++i) {
      const Vec3 col(item.model[i]);
      const float len = glm::length(col);
      // An axis scaled to nothing has no direction, so a coordinate axis stands in and the
      // division cannot yield NaN.
      r.axis[i] = len > 1e-6f ? col / len : Vec3(i == 0, i == 1, i == 2);
      r.half[i] = unit[i] * len;
    }
    receivers.push_back(r);
  }

  for (const ModelItem& item : models) {
    if (!item.model->blob_shadow) continue;
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const engine::ModelPart& part : item.model->parts) {
      lo = glm::min(lo, part.mesh->bounds_min);
      hi = glm::max(hi, part.mesh->bounds_max);
    }
    // The matrix carries the full size of the box, hence the half extents of 0.5 that go with it.
    const Mat4 box = glm::scale(glm::translate(bounds_placement(item), (lo + hi) * 0.5f), hi - lo);
    casters.push_back({item.node, box, Vec3(0.5f)});
  }

  std::vector<BlobShadow> shadows;
  for (const Caster& c : casters) {
    const Caster* caster = &c;
    const Vec3 unit = caster->unit;
    const Vec3 centre(caster->model[3]);
    // The caster's reach below its centre and its footprint, from its scaled, turned axes.
    float below = 0.0f, footprint = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const Vec3 col = Vec3(caster->model[i]) * unit[i];
      below += std::abs(col.y);
      footprint = std::max(footprint, std::sqrt(col.x * col.x + col.z * col.z));
    }
    const Vec3 bottom = centre - Vec3(0.0f, below, 0.0f);
    float best = std::numeric_limits<float>::infinity();
    for (const Receiver& r : receivers) {
      // Without this a character's own parts, or the caster itself, could catch its shadow.
      if (in_subtree(r.node, caster->node)) continue;
      // The axis nearest to vertical is the thickness; the smaller of the other two half extents
      // tells how broad the top is.
      int vertical = 0;
      for (int i = 1; i < 3; ++i)
        if (std::abs(r.axis[i].y) > std::abs(r.axis[vertical].y)) vertical = i;
      const float broad = std::min(r.half[(vertical + 1) % 3], r.half[(vertical + 2) % 3]);
      // A small thing (a cup, a shoe) would swallow the shadow; the floor below should carry it.
      if (broad < footprint * 0.5f) continue;
      best = std::min(best, cast_down(r, bottom));
    }
    // Nothing below means no shadow.
    if (!std::isfinite(best)) continue;
    const float height = best;
    BlobShadow s;
    s.centre = bottom - Vec3(0.0f, height, 0.0f);
    // Small fliers still need a shadow big enough to read their height from.
    s.radius = std::max(footprint * 1.4f, 0.15f) * (1.0f + std::min(height, 10.0f) * 0.08f);
    // Fades with height down to a floor: 0.375 at height 2, and 0.125 from height 6 up.
    s.strength = 0.5f * std::clamp(1.0f - height / 8.0f, 0.25f, 1.0f);
    shadows.push_back(s);
  }
  return shadows;
}

}  // namespace render
