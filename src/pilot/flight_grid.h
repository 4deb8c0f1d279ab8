#pragma once

// The pilot's map of a room: a grid of cells in the room's own axes, marked where the mosquito
// would touch something solid or an obstacle, with paths between free cells.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class World;
class Node;
class BoxCollider;
}  // namespace engine

namespace pilot {

class FlightGrid {
 public:
  static constexpr float kCell = 0.2f;
  // How far from a thing a cell's centre must be to count as free.
  static constexpr float kSolidMargin = 0.16f;
  static constexpr float kObstacleMargin = 0.36f;

  // Marks every participating collider under room (shell, furniture, obstacles; not the triggers
  // of skins). size: the room's inner size, centred on its origin, floor at 0.
  void build(const engine::Node& room, const engine::Vec3& size, const engine::World& world);

  bool ready() const { return !cells_.empty(); }
  bool blocked(const engine::Vec3& world_point) const;
  // No blocked cell on the segment (sampled every half cell).
  bool clear(const engine::Vec3& a, const engine::Vec3& b) const;

  // World points from start to the nearest free cell within reach of the box (the first point is
  // start itself); empty when no such cell is found within kSearchBudget cells. A start in a
  // blocked cell (pressed against furniture) sets out from the nearest free cell.
  std::vector<engine::Vec3> path(const engine::Vec3& start, const engine::BoxCollider& target,
                                 float reach) const;
  // The nearest free cell's centre within a few cells of p, if any.
  bool nearest_free(const engine::Vec3& p, engine::Vec3& out) const;

  // Cells the search may expand in one call: the cost of a path search, which the pilot runs at
  // most once a frame, stays bounded whatever the room.
  static constexpr int kSearchBudget = 12000;
  // Cells expanded by the last call of path.
  int last_expansions() const { return last_expansions_; }

 private:
  struct Cell {
    int x, y, z;
  };
  bool inside(const Cell& c) const {
    return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < nx_ && c.y < ny_ && c.z < nz_;
  }
  std::size_t index(const Cell& c) const {
    return (static_cast<std::size_t>(c.y) * static_cast<std::size_t>(nz_) +
            static_cast<std::size_t>(c.z)) *
               static_cast<std::size_t>(nx_) +
           static_cast<std::size_t>(c.x);
  }
  Cell cell_of(const engine::Vec3& world_point) const;
  bool nearest_free_cell(const Cell& from, Cell& out) const;
  engine::Vec3 centre_of(const Cell& c) const;

  enum : std::uint8_t { kFree = 0, kSolid = 1, kObstacle = 2 };
  std::vector<std::uint8_t> cells_;
  int nx_ = 0, ny_ = 0, nz_ = 0;
  engine::Vec3 min_{0.0f};  // room-local corner of cell (0, 0, 0)
  engine::Mat4 to_world_{1.0f};
  engine::Mat4 to_local_{1.0f};
  // The search's scratch space, kept between calls so a search allocates nothing.
  mutable std::vector<float> cost_;
  mutable std::vector<std::int32_t> came_;
  mutable std::vector<std::uint8_t> done_;
  mutable std::vector<std::pair<float, std::int32_t>> open_;
  mutable int last_expansions_ = 0;
};

}  // namespace pilot
