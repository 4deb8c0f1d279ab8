/*
 * Turns sizes in metres and hex colours into the scales and colours that mesh nodes take.
 */
#include "content/kit/mesh_parts.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

engine::Vec3 scale_for(engine::MeshShape shape, const engine::Vec3& size) {
  // A capsule 0.14 m high therefore gets a y scale of 0.07; its width and depth pass through.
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
  // The scale sits on the node itself, so a child placed under it would be stretched too.
  node.set_local_scale(scale_for(shape, size));
  auto& mesh = node.add_component<engine::MeshRenderer>();
  mesh.shape = shape;
  mesh.color = look.color;
  mesh.blob_shadow = look.shadow;
  mesh.unlit = look.unlit;
  mesh.inside_only = look.inside_only;
  return node;
}

// 0xe67e22 splits into 230, 126 and 34, giving about 0.90, 0.49 and 0.13; bits above the low 24
// are dropped.
engine::Vec4 rgb(unsigned hex, float alpha) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          alpha};
}

}  // namespace content
