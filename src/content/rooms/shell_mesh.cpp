#include "content/rooms/shell_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content {

namespace {

using engine::Vec3;
using engine::Vec4;

// A fixed hash to [0, 1): the shell looks the same in every run and draws nothing from the game's
// random generator.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0) {
  std::uint32_t h =
      a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u ^ (c + 0x165667b1u) * 0xc2b2ae3du;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Darker towards an edge the surface meets another at: `d` metres from it.
float occlusion(float d, float depth, float reach) {
  return 1.0f - depth * std::exp(-std::max(d, 0.0f) / reach);
}

Vec4 shade(const Vec4& c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

class Builder {
 public:
  // Points in metres are divided by `size` into the unit plane.
  explicit Builder(const Vec3& size) : size_(size) {}

  // A quad a, b, c, d (in the plane's own axes, metres), wound so that it faces +Y.
  void quad(const Vec3 p[4], const Vec4 colors[4]) {
    const auto base = static_cast<std::uint32_t>(mesh_->positions.size());
    for (int i = 0; i < 4; ++i) {
      mesh_->positions.push_back(p[i] / size_);
      mesh_->normals.push_back(engine::kUp);
      mesh_->colors.push_back(colors[i]);
    }
    const bool along = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), engine::kUp) > 0.0f;
    const std::uint32_t order[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 1, 2, 0, 2, 3}};
    for (std::uint32_t i : order[along ? 1 : 0]) mesh_->indices.push_back(base + i);
  }

  std::shared_ptr<const engine::MeshGeometry> done() {
    mesh_->id = engine::MeshGeometry::next_id();
    mesh_->bounds_min = mesh_->bounds_max = mesh_->positions.front();
    for (const Vec3& v : mesh_->positions) {
      mesh_->bounds_min = glm::min(mesh_->bounds_min, v);
      mesh_->bounds_max = glm::max(mesh_->bounds_max, v);
    }
    return mesh_;
  }

 private:
  Vec3 size_;
  std::shared_ptr<engine::MeshGeometry> mesh_ = std::make_shared<engine::MeshGeometry>();
};

constexpr float kBoardWidth = 0.16f;
constexpr float kSegment = 0.4f;
constexpr float kCell = 0.25f;
// Vertices lie close together only this near an edge, where the baked shade changes; between, the
// mesh is coarse, so a room costs a few thousand triangles fewer to draw.
constexpr float kShadeReach = 0.9f;
constexpr float kWideCell = 0.75f;

// Where to cut [0, length] into cells: `fine` apart within kShadeReach of either end, about
// kWideCell apart between.
std::vector<float> cuts(float length, float fine) {
  std::vector<float> at{0.0f};
  while (at.back() < length - 1e-4f) {
    const float t = at.back();
    const bool near_an_end = t < kShadeReach - 1e-4f || t > length - kShadeReach - 1e-4f;
    const float wide = std::max(t + fine, std::min(t + kWideCell, length - kShadeReach));
    at.push_back(std::min(length, near_an_end ? t + fine : wide));
  }
  return at;
}

}  // namespace

std::shared_ptr<const engine::MeshGeometry> floor_mesh(float width, float depth,
                                                       const Vec4& color) {
  Builder b({width, 1.0f, depth});
  const float hx = width * 0.5f, hz = depth * 0.5f;
  const int boards = std::max(1, static_cast<int>(std::ceil(width / kBoardWidth)));
  auto wall_shade = [&](float x, float z) {
    const float d = std::min(std::min(hx - std::abs(x), hz - std::abs(z)), 10.0f);
    return occlusion(d, 0.28f, 0.3f);
  };
  // Under the boards, a dark underlay shows in the seams between them (and fills any crack where
  // the staggered ends of neighbouring boards meet).
  {
    const Vec3 p[4] = {
        {-hx, -0.003f, -hz}, {hx, -0.003f, -hz}, {hx, -0.003f, hz}, {-hx, -0.003f, hz}};
    Vec4 c[4];
    for (int k = 0; k < 4; ++k) c[k] = shade(color, 0.5f * wall_shade(p[k].x, p[k].z));
    b.quad(p, c);
  }
  auto edge = [&](int i) { return std::min(-hx + static_cast<float>(i) * kBoardWidth, hx); };
  for (int i = 0; i < boards; ++i) {
    const float x0 = edge(i);
    const float x1 = edge(i + 1);
    // Boards end at staggered places; each board between two ends has a wood of its own, and a
    // thin dark seam runs between neighbouring boards.
    float z = -hz;
    int piece = 0;
    while (z < hz) {
      const float length =
          0.9f + 1.1f * hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(piece), 1);
      const float end = std::min(z + (piece == 0 ? length * hash01(i, 7, 2) + 0.3f : length), hz);
      const float wood =
          0.9f + 0.2f * hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(piece), 3);
      for (float s = z; s < end - 1e-4f;) {
        const bool near_an_end = s < -hz + kShadeReach - 1e-4f || s > hz - kShadeReach - 1e-4f;
        const float e =
            std::min(end, near_an_end ? s + kSegment : std::max(s + kSegment, hz - kShadeReach));
        const float seam = std::max(x0, x1 - 0.008f);
        const Vec3 p[4] = {{x0, 0.0f, s}, {seam, 0.0f, s}, {seam, 0.0f, e}, {x0, 0.0f, e}};
        Vec4 c[4];
        for (int k = 0; k < 4; ++k) {
          // A faint grain along the board.
          const float grain =
              0.97f + 0.06f * hash01(static_cast<std::uint32_t>(i),
                                     static_cast<std::uint32_t>(std::lround(p[k].z * 20.0f)), 4);
          c[k] = shade(color, wood * grain * wall_shade(p[k].x, p[k].z));
        }
        b.quad(p, c);
        s = e;
      }
      z = end;
      ++piece;
    }
  }
  return b.done();
}

std::shared_ptr<const engine::MeshGeometry> wall_mesh(float width, float height, const Vec4& color,
                                                      unsigned seed) {
  Builder b({width, 1.0f, height});
  const float hx = width * 0.5f;
  // Neighbours share their edges exactly, so no crack opens between them.
  const std::vector<float> xs = cuts(width, kCell), ys = cuts(height, kCell);
  const int nx = static_cast<int>(xs.size()) - 1, ny = static_cast<int>(ys.size()) - 1;
  auto edge_x = [&](int i) { return xs[static_cast<std::size_t>(i)] - hx; };
  auto edge_y = [&](int i) { return ys[static_cast<std::size_t>(i)]; };
  auto colour = [&](int ix, int iy) {
    const float x = edge_x(ix);
    const float y = edge_y(iy);
    const float mottle = 0.96f + 0.06f * hash01(seed, static_cast<std::uint32_t>(ix),
                                                static_cast<std::uint32_t>(iy));
    const float ao = occlusion(y, 0.22f, 0.35f) * occlusion(height - y, 0.12f, 0.3f) *
                     occlusion(hx - std::abs(x), 0.18f, 0.3f);
    return shade(color, mottle * ao);
  };
  for (int ix = 0; ix < nx; ++ix)
    for (int iy = 0; iy < ny; ++iy) {
      const float x0 = edge_x(ix), x1 = edge_x(ix + 1);
      const float y0 = edge_y(iy), y1 = edge_y(iy + 1);
      // The wall's height runs along the plane's z, from its foot at -height/2.
      const float z0 = y0 - height * 0.5f, z1 = y1 - height * 0.5f;
      const Vec3 p[4] = {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
      const Vec4 c[4] = {colour(ix, iy), colour(ix + 1, iy), colour(ix + 1, iy + 1),
                         colour(ix, iy + 1)};
      b.quad(p, c);
    }
  return b.done();
}

std::shared_ptr<const engine::Material> shell_material() {
  static const auto material = [] {
    auto m = std::make_shared<engine::Material>();
    m->name = "Shell";
    return m;
  }();
  return material;
}

}  // namespace content
