#include "content/kit/mesh_parts.h"

#include "content/screens/spinner.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

engine::Vec3 scale_for(engine::MeshShape shape, const engine::Vec3& size) {
  if (shape == engine::MeshShape::Cylinder || shape == engine::MeshShape::Capsule)
    return {size.x, size.y * 0.5f, size.z};
  return size;
}

engine::Node& add_mesh(engine::World& w, engine::Node& parent, const std::string& name,
                       engine::MeshShape shape, const engine::Vec3& at, const engine::Vec3& size,
                       const MeshLook& look, const engine::Vec3& turn) {
  engine::Node& node = w.create_node(name, &parent);
  node.set_local_position(at);
  if (turn != engine::Vec3{0.0f}) node.set_local_euler(turn);
  node.set_local_scale(scale_for(shape, size));
  auto& mesh = node.add_component<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.color = look.color;
  mesh.blob_shadow = look.shadow;
  mesh.unlit = look.unlit;
  mesh.inside_only = look.inside_only;
  return node;
}

engine::Vec4 rgb(unsigned hex, float alpha) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          alpha};
}

engine::Node& build_part(engine::World& w, engine::Node& parent, const PartPlan& part) {
  if (!part.has_shape) {
    engine::Node& pivot = w.create_node(part.name, &parent);
    pivot.set_local_position(part.at);
    pivot.set_local_euler(part.turn);
    if (glm::length(part.spin) > 0.0f)
      pivot.add_component<Spinner>().degrees_per_second = part.spin;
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
