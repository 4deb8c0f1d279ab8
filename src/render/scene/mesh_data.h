#pragma once

// The primitive shapes, built once on the CPU in scene space (left-handed, +Y up). Sizes follow
// MeshRenderer: box 1x1x1, sphere of diameter 1, capsule and cylinder of diameter 1 and 2 high,
// cone with a base of diameter 1 at y = -0.5 and its tip at y = 0.5, plane 1x1 facing +Y.
// Every triangle (a, b, c) has cross(b - a, c - a) along its outward normal.

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/mesh_renderer.h"

namespace render {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

inline constexpr int kMeshShapeCount = 6;

// Round shapes come in three levels of detail, the coarser ones for things small on screen.
enum class MeshDetail { High, Mid, Low };
inline constexpr int kMeshDetailCount = 3;

MeshData make_mesh(engine::MeshShape shape, MeshDetail detail = MeshDetail::High);

// Radius of the sphere around the origin that holds the unit shape.
float unit_bounding_radius(engine::MeshShape shape);
// Half extents of the box around the unit shape along its own axes.
engine::Vec3 unit_half_extents(engine::MeshShape shape);

}  // namespace render
