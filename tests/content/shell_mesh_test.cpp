// The room shell's meshes: the wall's cells tile its whole plane with no gap or overlap, fine
// where the baked shade changes near an edge and coarse between; the floor's boards cover the
// floor, in short segments only near the walls at their ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/rooms/shell_mesh.h"

namespace {

using engine::Vec3;

constexpr float kFine = 0.25f;    // a wall cell near an edge
constexpr float kReach = 0.9f;    // how near an edge cells stay fine
constexpr float kSegment = 0.4f;  // a floor board's segment near an end

struct Quad {
  float x0, x1, z0, z1;  // metres, in the plane's own axes
  float y;
};

// The quads of a shell mesh (two triangles each, four corners), back in metres.
std::vector<Quad> quads(const engine::MeshGeometry& m, float width, float depth) {
  std::vector<Quad> out;
  for (std::size_t i = 0; i + 3 < m.positions.size(); i += 4) {
    Quad q{1e9f, -1e9f, 1e9f, -1e9f, m.positions[i].y};
    for (std::size_t k = i; k < i + 4; ++k) {
      q.x0 = std::min(q.x0, m.positions[k].x * width);
      q.x1 = std::max(q.x1, m.positions[k].x * width);
      q.z0 = std::min(q.z0, m.positions[k].z * depth);
      q.z1 = std::max(q.z1, m.positions[k].z * depth);
    }
    out.push_back(q);
  }
  return out;
}

struct Size {
  float width, height;
};

class WallMesh : public testing::TestWithParam<Size> {};

TEST_P(WallMesh, TilesThePlaneFineNearItsEdgesAndCoarseBetween) {
  const auto [width, height] = GetParam();
  const auto mesh = content::wall_mesh(width, height, {0.8f, 0.8f, 0.8f, 1.0f}, 1);
  ASSERT_EQ(mesh->indices.size() * 2, mesh->positions.size() * 3) << "two triangles per quad";
  float area = 0.0f;
  for (const Quad& q : quads(*mesh, width, height)) {
    const float w = q.x1 - q.x0, h = q.z1 - q.z0;
    EXPECT_GT(w, 0.0f);
    EXPECT_GT(h, 0.0f);
    area += w * h;
    EXPECT_GE(q.x0, -width * 0.5f - 1e-4f);
    EXPECT_LE(q.x1, width * 0.5f + 1e-4f);
    // Within reach of a side, a cell is no wider than a fine one; between, no wider than a metre.
    const float to_side = width * 0.5f - std::max(std::abs(q.x0), std::abs(q.x1));
    EXPECT_LE(w, (to_side < kReach - 1e-3f ? kFine : 1.0f) + 1e-4f) << q.x0 << " " << q.x1;
    const float foot = q.z0 + height * 0.5f, top = q.z1 + height * 0.5f;
    const bool near_floor_or_ceiling = foot < kReach - 1e-3f || height - top < kReach - 1e-3f;
    EXPECT_LE(h, (near_floor_or_ceiling ? kFine : 1.0f) + 1e-4f) << foot << " " << top;
  }
  // Cells that lie within the plane and add up to its area neither overlap nor leave a gap.
  EXPECT_NEAR(area, width * height, 1e-3f * width * height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WallMesh,
                         testing::Values(Size{12.04f, 3.04f}, Size{10.04f, 2.8f}, Size{1.3f, 3.0f},
                                         Size{0.1f, 0.2f}));

TEST(WallMesh, AWideWallCostsFewerThanHalfTheTrianglesOfAFineGrid) {
  const auto mesh = content::wall_mesh(12.0f, 3.0f, {0.8f, 0.8f, 0.8f, 1.0f}, 1);
  const std::size_t fine_grid = 2 * 48 * 12;
  EXPECT_LT(mesh->indices.size() / 3, fine_grid / 2);
}

TEST(FloorMesh, BoardsCoverTheFloorInShortSegmentsOnlyNearTheWallsAtTheirEnds) {
  const float width = 12.0f, depth = 10.0f;
  const auto mesh = content::floor_mesh(width, depth, {0.6f, 0.4f, 0.3f, 1.0f});
  float area = 0.0f;
  int long_segments = 0;
  for (const Quad& q : quads(*mesh, width, depth)) {
    if (q.y < 0.0f) continue;  // the underlay
    area += (q.x1 - q.x0) * (q.z1 - q.z0);
    const float length = q.z1 - q.z0;
    EXPECT_GT(length, 0.0f);
    const float to_wall = depth * 0.5f - std::max(std::abs(q.z0), std::abs(q.z1));
    if (to_wall < kReach - 1e-3f) {
      EXPECT_LE(length, kSegment + 1e-4f) << q.z0 << " " << q.z1;
    }
    long_segments += length > kSegment + 1e-4f ? 1 : 0;
  }
  // Every board but its thin seam.
  const float boards = std::ceil(width / 0.16f);
  EXPECT_NEAR(area, width * depth - boards * 0.008f * depth, 0.01f * width * depth);
  EXPECT_GT(long_segments, 0) << "the middle of the floor is as fine as its edges";
}

}  // namespace
