/*
 * Builds each primitive shape at every level of detail and checks the triangles themselves,
 * without a GL context. The parameterised test compares a mesh with the corners listed for its
 * shape, then checks normals, winding and the radius used for culling. A capsule gets a test of
 * its own, because a side that bulges or narrows between the caps could still have the right
 * corners and face outward.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render/scene/mesh_data.h"

namespace {

using engine::MeshShape;
using engine::Vec3;

struct ShapeCase {
  MeshShape shape;
  const char* name;
  Vec3 min, max;
};

class PrimitiveMesh : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMesh, HasItsDocumentedSizeAndEveryTriangleFacesOutwardAtEveryDetail) {
  const ShapeCase c = GetParam();
  for (int detail = 0; detail < render::kMeshDetailCount; ++detail) {
    SCOPED_TRACE(detail);
    const render::MeshData m = render::make_mesh(c.shape, static_cast<render::MeshDetail>(detail));
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out, so the first vertex sets both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    // The length of the difference covers all three axes in one check, so an error along any of
    // them shows.
    EXPECT_NEAR(glm::length(lo - c.min), 0.0f, 1e-3f) << c.name;
    EXPECT_NEAR(glm::length(hi - c.max), 0.0f, 1e-3f) << c.name;
    // Every shape is convex: a face whose winding points towards the middle would be culled from
    // outside and show from inside.
    const Vec3 middle = (c.min + c.max) * 0.5f;
    int inward = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 d = m.vertices[m.indices[i + 2]].position;
      const Vec3 n = glm::cross(b - a, d - a);
      // A triangle drawn to a line or point has no area and so no facing; its cross product is
      // almost zero and its direction would be noise.
      if (glm::length(n) < 1e-9f) continue;
      const Vec3 centre = (a + b + d) / 3.0f;
      // The normal must point the same way as the line from the middle to the face. A box's top
      // has its centre at y = 0.5, so its normal needs a positive y. A plane contains its own
      // middle, which would make that product zero, so it has to face up instead.
      if (c.shape == MeshShape::Plane ? n.y <= 0.0f : glm::dot(n, centre - middle) <= 0.0f)
        ++inward;
    }
    EXPECT_EQ(inward, 0) << c.name;
    // The whole shape fits the sphere the renderer culls it by.
    for (const auto& v : m.vertices)
      EXPECT_LE(glm::length(v.position), render::unit_bounding_radius(c.shape) + 1e-4f);
  }
}

// The capsule reaches from y = -1 to 1 with caps of radius 0.5, which leaves the straight part
// between -0.5 and 0.5. The slices at 0.45 either way lie just inside its ends.
TEST(CapsuleMesh, ItsSideIsStraightAndFullWidthAllTheWayBetweenItsCaps) {
  for (int detail = 0; detail < render::kMeshDetailCount; ++detail) {
    SCOPED_TRACE(detail);
    const render::MeshData m =
        render::make_mesh(MeshShape::Capsule, static_cast<render::MeshDetail>(detail));
    // Slices across the straight part, near both of its ends and in the middle: where the edges
    // cross a slice, the outermost lie on the cylinder of radius 0.5.
    for (float y : {-0.45f, 0.0f, 0.45f}) {
      SCOPED_TRACE(y);
      float widest = 0.0f;
      for (std::size_t i = 0; i < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
          const Vec3 p = m.vertices[m.indices[i + e]].position;
          const Vec3 q = m.vertices[m.indices[i + (e + 1) % 3]].position;
          // A positive product means both ends are on the same side of the slice. Level edges are
          // skipped as well, since the next step would divide by zero.
          if ((p.y - y) * (q.y - y) > 0.0f || p.y == q.y) continue;
          // Finds the crossing in proportion to height: on an edge from y = -0.5 to 0.5 the slice
          // at 0.45 lies 0.95 of the way along.
          const Vec3 at = p + (q - p) * ((y - p.y) / (q.y - p.y));
          widest = std::max(widest, std::hypot(at.x, at.z));
        }
      EXPECT_NEAR(widest, 0.5f, 1e-3f);
    }
  }
}

// The corners are those of a mesh at unit scale: capsule and cylinder are 2 high, box, sphere and
// cone are 1, and the plane has no height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMesh,
    ::testing::Values(ShapeCase{MeshShape::Box, "box", Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{MeshShape::Sphere, "sphere", Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{MeshShape::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{
                          MeshShape::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{MeshShape::Cone, "cone", Vec3(-0.5f), Vec3(0.5f)},
                      ShapeCase{MeshShape::Plane, "plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
