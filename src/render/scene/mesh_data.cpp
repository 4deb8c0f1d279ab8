/*
 * Builds the unit shapes as vertex and index lists, with make_mesh choosing the builder and how
 * finely round shapes are divided. The builders add vertices through vertex and faces through
 * triangle or quad, which fix the winding from an outward direction, so a builder need not list
 * corners in a particular turning order. Vertices are shared where a surface is smooth and
 * repeated where it has a hard edge, because a vertex carries a single normal. The bounding
 * functions at the end repeat these sizes by hand and must change along with the builders.
 */
#include "render/scene/mesh_data.h"

#include <cmath>

namespace render {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

// Adds a triangle, turned so that its winding faces `outward`.
void triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
  const Vec3& pa = m.vertices[a].position;
  const Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  // Swapping two corners reverses the cross product. Only the sign of the dot product matters, so
  // outward need not have unit length.
  if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t vertex(MeshData& m, const Vec3& p, const Vec3& n) {
  // The returned index stays valid as the list grows, while a reference to a vertex may not.
  m.vertices.push_back({p, n});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Two triangles of a quad whose corners run around its rim.
void quad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
          const Vec3& outward) {
  triangle(m, a, b, c, outward);
  triangle(m, a, c, d, outward);
}

MeshData box() {
  MeshData m;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      // Each face gets four corners of its own so that its normal stays flat, making 24 vertices
      // and 36 indices for the box.
      const Vec3 n = axes[axis] * sign;
      // The next two axes in turn span the face: for the y axis they are z and x. Their turning
      // order suits just one of the two signs, and triangle swaps the corners for the other.
      const Vec3 u = axes[(axis + 1) % 3];
      const Vec3 v = axes[(axis + 2) % 3];
      const Vec3 c = n * 0.5f;
      const std::uint32_t a = vertex(m, c - u * 0.5f - v * 0.5f, n);
      const std::uint32_t b = vertex(m, c + u * 0.5f - v * 0.5f, n);
      const std::uint32_t d = vertex(m, c + u * 0.5f + v * 0.5f, n);
      const std::uint32_t e = vertex(m, c - u * 0.5f + v * 0.5f, n);
      quad(m, a, b, d, e, n);
    }
  return m;
}

MeshData plane() {
  MeshData m;
  const Vec3 n{0, 1, 0};
  const std::uint32_t a = vertex(m, {-0.5f, 0, -0.5f}, n);
  const std::uint32_t b = vertex(m, {0.5f, 0, -0.5f}, n);
  const std::uint32_t c = vertex(m, {0.5f, 0, 0.5f}, n);
  const std::uint32_t d = vertex(m, {-0.5f, 0, 0.5f}, n);
  quad(m, a, b, c, d, n);
  return m;
}

// Rings of latitude from the bottom pole to the top one; a capsule stretches the sphere apart at
// its equator by `stretch` (half the straight part).
MeshData rounded(int segments, int rings, float radius, float stretch) {
  MeshData m;
  // The row at half lies on the equator only when rings is even, as the counts in make_mesh are.
  const int half = rings / 2;
  std::vector<std::vector<std::uint32_t>> rows;
  for (int r = 0; r <= rings; ++r) {
    // With a stretch, the equator is duplicated so the straight part has its own rows.
    const int passes = (stretch > 0.0f && r == half) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      // Latitude runs from -90 to 90 degrees; with 4 rings the rows lie at -90, -45, 0, 45 and 90.
      const float lat = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
      // The lower half moves down and the upper half up. At the equator the first pass belongs to
      // the lower half and the second to the upper, and the faces between those two rows form the
      // straight wall.
      const float offset =
          stretch > 0.0f ? ((r < half || (r == half && pass == 0)) ? -stretch : stretch) : 0.0f;
      std::vector<std::uint32_t> row;
      // The column at s == segments repeats the first one, so the faces below can use s + 1
      // without wrapping round. With 20 segments a row has 21 vertices.
      for (int s = 0; s <= segments; ++s) {
        const float lon = 2 * kPi * static_cast<float>(s) / segments;
        const Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        row.push_back(vertex(m, n * radius + Vec3{0, offset, 0}, n));
      }
      rows.push_back(std::move(row));
    }
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = rows[r][s], b = rows[r][s + 1], c = rows[r + 1][s + 1],
                          d = rows[r + 1][s];
      const Vec3 mid = (m.vertices[a].position + m.vertices[c].position) * 0.5f;
      // The nearest point on the capsule's inner segment, which shrinks to the origin for a
      // sphere. On the straight wall it has the height of mid, so outward is horizontal there.
      const Vec3 centre{0, mid.y > 0 ? std::min(mid.y, stretch) : std::max(mid.y, -stretch), 0};
      const Vec3 outward = mid - centre;
      // Rows at the poles collapse to a point: keep only the triangle with area.
      if (r == 0)
        triangle(m, a, c, d, outward);
      else if (r + 2 == rows.size())
        triangle(m, a, b, c, outward);
      else
        quad(m, a, b, c, d, outward);
    }
  return m;
}

// A disc facing `normal` at height y.
void disc(MeshData& m, int segments, float y, float radius, const Vec3& normal) {
  // The disc adds its own centre and rim, since the side's rim vertices have normals pointing
  // sideways.
  const std::uint32_t centre = vertex(m, {0, y, 0}, normal);
  std::vector<std::uint32_t> rim;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / segments;
    rim.push_back(vertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, normal));
  }
  for (int s = 0; s < segments; ++s) triangle(m, centre, rim[s], rim[s + 1], normal);
}

MeshData cylinder(int segments) {
  MeshData m;
  std::vector<std::uint32_t> bottom, top;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / segments;
    const Vec3 n{std::cos(a), 0, std::sin(a)};
    bottom.push_back(vertex(m, n * 0.5f + Vec3{0, -1, 0}, n));
    top.push_back(vertex(m, n * 0.5f + Vec3{0, 1, 0}, n));
  }
  for (int s = 0; s < segments; ++s) {
    // The sum of the two edge normals points through the middle of the facet, which is enough to
    // settle the winding.
    const Vec3 out = m.vertices[bottom[s]].normal + m.vertices[bottom[s + 1]].normal;
    quad(m, bottom[s], bottom[s + 1], top[s + 1], top[s], out);
  }
  disc(m, segments, 1.0f, 0.5f, {0, 1, 0});
  disc(m, segments, -1.0f, 0.5f, {0, -1, 0});
  return m;
}

MeshData cone(int segments) {
  MeshData m;
  // Side normals lean up by the slope (radius 0.5 over height 1).
  const float slope = 0.5f;
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * kPi * static_cast<float>(s) / segments;
    const float a1 = 2 * kPi * static_cast<float>(s + 1) / segments;
    const float am = (a0 + a1) * 0.5f;
    auto side_normal = [&](float a) {
      return glm::normalize(Vec3{std::cos(a), slope, std::sin(a)});
    };
    const std::uint32_t b0 =
        vertex(m, {std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, side_normal(a0));
    const std::uint32_t b1 =
        vertex(m, {std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f}, side_normal(a1));
    // The tip has no single normal, so each facet gets its own tip vertex, facing the middle of
    // the facet.
    const std::uint32_t tip = vertex(m, {0, 0.5f, 0}, side_normal(am));
    triangle(m, b0, b1, tip, side_normal(am));
  }
  disc(m, segments, -0.5f, 0.5f, {0, -1, 0});
  return m;
}

}  // namespace

MeshData make_mesh(engine::MeshShape shape, MeshDetail detail) {
  // Box and plane have no curves and ignore the detail level.
  const int segments = detail == MeshDetail::High ? 20 : detail == MeshDetail::Mid ? 12 : 8;
  const int rings = detail == MeshDetail::High ? 14 : detail == MeshDetail::Mid ? 8 : 4;
  switch (shape) {
    case engine::MeshShape::Box:
      return box();
    case engine::MeshShape::Sphere:
      return rounded(segments, rings, 0.5f, 0.0f);
    case engine::MeshShape::Capsule:
      return rounded(segments, rings, 0.5f, 0.5f);
    case engine::MeshShape::Cylinder:
      return cylinder(segments);
    case engine::MeshShape::Cone:
      return cone(segments);
    case engine::MeshShape::Plane:
      return plane();
  }
  return box();
}

float unit_bounding_radius(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Box:
      // Half the diagonal of a unit cube, sqrt(0.75) = 0.86603, rounded up so the corners stay
      // inside the sphere. The other values with four decimals are rounded up in the same way.
      return 0.8661f;
    case engine::MeshShape::Sphere:
      return 0.5f;
    case engine::MeshShape::Capsule:
      return 1.0f;
    case engine::MeshShape::Cylinder:
      // The farthest points are on the cap rims, at sqrt(0.5² + 1²) = 1.11803.
      return 1.1181f;
    case engine::MeshShape::Cone:
      // The base rim lies at sqrt(0.5² + 0.5²) = 0.70711, farther from the origin than the tip at
      // 0.5.
      return 0.7072f;
    case engine::MeshShape::Plane:
      return 0.7072f;
  }
  // Larger than the radii above, so a shape without a case gets a generous sphere, which also
  // holds the box that make_mesh falls back to.
  return 1.2f;
}

Vec3 unit_half_extents(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Capsule:
    case engine::MeshShape::Cylinder:
      return {0.5f, 1.0f, 0.5f};
    case engine::MeshShape::Plane:
      return {0.5f, 0.0f, 0.5f};
    default:
      return {0.5f, 0.5f, 0.5f};
  }
}

}  // namespace render
