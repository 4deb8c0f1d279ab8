/*
 * Turns a PartPlan tree into scene nodes by recursion: a part without a shape becomes a pivot node
 * that carries its children, and a part with a shape becomes a single mesh node, with a box
 * collider if it is solid.
 */
#include "content/rooms/part_builder.h"

#include "content/kit/mesh_parts.h"
#include "content/kit/spinner.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

engine::Node& build_part(engine::World& w, engine::Node& parent, const PartPlan& part) {
  if (!part.has_shape) {
    engine::Node& pivot = w.create_node(part.name, &parent);
    pivot.set_local_position(part.at);
    pivot.set_local_euler(part.turn);
    if (glm::length(part.spin) > 0.0f)
      pivot.add_component<Spinner>().degrees_per_second = part.spin;
    // Children are created under the pivot, so their places and turns are relative to it and they
    // move with it.
    for (const PartPlan& child : part.parts) build_part(w, pivot, child);
    return pivot;
  }
  MeshLook look;
  look.color = part.color;
  look.shadow = part.shadow;
  look.unlit = part.unlit;
  engine::Node& node =
      add_mesh(w, parent, part.name, part.shape, part.at, part.size, look, part.turn);
  if (part.solid) {
    auto& box = node.add_component<engine::BoxCollider>();
    // The collider is scaled with the node, so its unit bounds are the primitive's.
    const bool tall =
        part.shape == engine::MeshShape::Cylinder || part.shape == engine::MeshShape::Capsule;
    box.size = tall ? engine::Vec3{1.0f, 2.0f, 1.0f} : engine::Vec3{1.0f};
  }
  return node;
}

}  // namespace content
