#pragma once

// Building things out of primitives: one node per part, sized in metres whatever the primitive's
// unit size, with a box collider of the same bounds when the part is solid.

#include <string>

#include "engine/base/math.h"
#include "engine/scene/mesh_renderer.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

// The scale that gives a primitive these dimensions (cylinders and capsules are 2 high).
engine::Vec3 scale_for(engine::MeshShape shape, const engine::Vec3& size);

struct MeshLook {
  engine::Vec4 color{1.0f};
  bool shadow = false;
  bool unlit = false;
  bool inside_only = false;
};

// A leaf node with a mesh of the given size in metres, at `at` under parent, turned by Euler
// degrees.
engine::Node& add_mesh(engine::World& w, engine::Node& parent, const std::string& name,
                       engine::MeshShape shape, const engine::Vec3& at, const engine::Vec3& size,
                       const MeshLook& look, const engine::Vec3& turn = engine::Vec3{0.0f});

// Colours written as 0xRRGGBB.
engine::Vec4 rgb(unsigned hex, float alpha = 1.0f);

}  // namespace content
