/*
 * Plans flights through a room by cutting it into cubes of side kCell and running an A* search
 * over the free ones. build comes first: it stores the room's matrices and marks the cells too
 * close to a collider, and the queries then read those marks. Cells lie in the room's own axes, so
 * a turned room needs no special care, but a room or collider that moves afterwards needs a new
 * build. path keeps its working arrays in members to reuse their memory, so overlapping calls on
 * one grid would disturb each other.
 */
#include "pilot/flight_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "content/scenes/room_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace pilot {

namespace {

// The root counts as being under itself, so a collider on the room's own node is included.
bool under(const engine::Node* node, const engine::Node& root) {
  for (; node; node = node->parent())
    if (node == &root) return true;
  return false;
}

}  // namespace

void FlightGrid::build(const engine::Node& room, const engine::Vec3& size,
                       const engine::World& world) {
  to_world_ = room.world_matrix();
  to_local_ = glm::inverse(to_world_);
  // The room's origin is the middle of its floor: a width of 4 runs from -2 to 2, while height
  // starts at 0.
  min_ = engine::Vec3{-size.x * 0.5f, 0.0f, -size.z * 0.5f};
  // Rounding up lets a last, partly used cell cover the remainder of the size.
  nx_ = static_cast<int>(std::ceil(size.x / kCell));
  ny_ = static_cast<int>(std::ceil(size.y / kCell));
  nz_ = static_cast<int>(std::ceil(size.z / kCell));
  cells_.assign(
      static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_) * static_cast<std::size_t>(nz_),
      kFree);
  const glm::mat3 turn_to_local{to_local_};

  for (const engine::Collider* c : const_cast<engine::World&>(world).physics().colliders()) {
    if (!c->participates() || !under(&c->node(), room)) continue;
    const bool obstacle = c->node().compare_tag(content::kObstacleTag);
    // Triggers do not stop a flight, so they are left out unless they carry the obstacle tag.
    if (c->is_trigger && !obstacle) continue;
    // The collider as a box in the room's axes (a sphere as a round box of no extent).
    engine::Vec3 centre, half{0.0f}, axes[3] = {engine::kRight, engine::kUp, engine::kForward};
    float round = 0.0f;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
      box->world_box(centre, half, axes);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(c)) {
      centre = sphere->world_center();
      round = sphere->world_radius();
    } else {
      continue;
    }
    centre = engine::Vec3(to_local_ * engine::Vec4(centre, 1.0f));
    // Summing each turned axis times its half size gives the box's reach along the room's axes. A
    // square of half size 1 turned by 45 degrees reaches 0.71 + 0.71 = 1.41. This only limits
    // which cells are visited; the distance test below decides.
    engine::Vec3 extent{round};
    for (int i = 0; i < 3; ++i) {
      axes[i] = turn_to_local * axes[i];
      extent += glm::abs(axes[i]) * half[i];
    }
    const float margin = (obstacle ? kObstacleMargin : kSolidMargin) + round;
    const engine::Vec3 lo = (centre - extent - engine::Vec3{margin} - min_) / kCell;
    const engine::Vec3 hi = (centre + extent + engine::Vec3{margin} - min_) / kCell;
    // Clamping keeps the indices inside the grid. A collider wholly outside gives an empty range,
    // for instance 0 to -3, and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))),
              x1 = std::min(nx_ - 1, static_cast<int>(std::floor(hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))),
              y1 = std::min(ny_ - 1, static_cast<int>(std::floor(hi.y)));
    const int z0 = std::max(0, static_cast<int>(std::floor(lo.z))),
              z1 = std::min(nz_ - 1, static_cast<int>(std::floor(hi.z)));
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          std::uint8_t& mark = cells_[index({x, y, z})];
          // An obstacle mark outranks a solid one, so the result does not depend on the order of
          // the colliders.
          if (mark == kObstacle || (mark == kSolid && !obstacle)) continue;
          const engine::Vec3 p = min_ + (engine::Vec3{static_cast<float>(x), static_cast<float>(y),
                                                      static_cast<float>(z)} +
                                         engine::Vec3{0.5f}) *
                                            kCell;
          const engine::Vec3 d = p - centre;
          engine::Vec3 nearest = centre;
          // Clamping the offset along each axis gives the point of the box nearest to the cell's
          // centre. It relies on axes of length one, so on a room matrix without scaling. A sphere
          // has no half sizes, so the point stays at its centre and its radius counts through the
          // margin.
          for (int i = 0; i < 3; ++i)
            nearest += axes[i] * std::clamp(glm::dot(d, axes[i]), -half[i], half[i]);
          if (glm::length(p - nearest) <= margin) mark = obstacle ? kObstacle : kSolid;
        }
  }
}

FlightGrid::Cell FlightGrid::cell_of(const engine::Vec3& world_point) const {
  // The result may lie outside the grid, so callers check or clamp it. Rounding down matters here:
  // -0.1 becomes cell -1, where a plain cast would give 0 and seem to be inside.
  const engine::Vec3 local = engine::Vec3(to_local_ * engine::Vec4(world_point, 1.0f)) - min_;
  return {static_cast<int>(std::floor(local.x / kCell)),
          static_cast<int>(std::floor(local.y / kCell)),
          static_cast<int>(std::floor(local.z / kCell))};
}

engine::Vec3 FlightGrid::centre_of(const Cell& c) const {
  const engine::Vec3 local = min_ + (engine::Vec3{static_cast<float>(c.x), static_cast<float>(c.y),
                                                  static_cast<float>(c.z)} +
                                     engine::Vec3{0.5f}) *
                                        kCell;
  return engine::Vec3(to_world_ * engine::Vec4(local, 1.0f));
}

bool FlightGrid::blocked(const engine::Vec3& world_point) const {
  const Cell c = cell_of(world_point);
  // Everything outside the room counts as blocked, and the check has to come before the cell is
  // read.
  return !inside(c) || cells_[index(c)] != kFree;
}

bool FlightGrid::clear(const engine::Vec3& a, const engine::Vec3& b) const {
  const float length = glm::length(b - a);
  // Samples lie at most half a cell apart, so a line two cells long gets four. At least one step
  // avoids a division by zero when both points are equal. Sampling starts at i = 1, so `a` itself
  // is not tested.
  const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell * 0.5f))));
  for (int i = 1; i <= steps; ++i)
    if (blocked(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)))) return false;
  return true;
}

bool FlightGrid::nearest_free_cell(const Cell& from, Cell& out) const {
  // The search covers a cube of 9 * 9 * 9 = 729 cells and gives up beyond it.
  constexpr int kReach = 4;
  int best = 1 << 30;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dz = -kReach; dz <= kReach; ++dz)
      for (int dx = -kReach; dx <= kReach; ++dx) {
        const Cell c{from.x + dx, from.y + dy, from.z + dz};
        const int d = dx * dx + dy * dy + dz * dz;
        if (d >= best || !inside(c) || cells_[index(c)] != kFree) continue;
        best = d;
        out = c;
      }
  return best < (1 << 30);
}

bool FlightGrid::nearest_free(const engine::Vec3& p, engine::Vec3& out) const {
  if (!ready()) return false;
  Cell c{};
  // On failure `out` keeps its old value.
  if (!nearest_free_cell(cell_of(p), c)) return false;
  out = centre_of(c);
  return true;
}

std::vector<engine::Vec3> FlightGrid::path(const engine::Vec3& start,
                                           const engine::BoxCollider& target, float reach) const {
  // Reset before the early returns, so a call that never searches reports zero.
  last_expansions_ = 0;
  if (!ready()) return {};
  Cell from = cell_of(start);
  // A start slightly outside the room is treated as being in the nearest edge cell.
  from.x = std::clamp(from.x, 0, nx_ - 1);
  from.y = std::clamp(from.y, 0, ny_ - 1);
  from.z = std::clamp(from.z, 0, nz_ - 1);
  // Pressed against something, the mosquito sets out from the nearest free cell.
  if (cells_[index(from)] != kFree && !nearest_free_cell(from, from)) return {};
  const std::size_t n = cells_.size();
  // Infinity means not reached yet, so the first route to a cell always counts as cheaper; -1
  // means no predecessor.
  cost_.assign(n, std::numeric_limits<float>::infinity());
  came_.assign(n, -1);
  done_.assign(n, 0);
  engine::Vec3 goal_centre, half, axes[3];
  target.world_box(goal_centre, half, axes);
  const float h_scale = 0.9f;  // a little below the true distance, so the search stays quick
  auto heuristic = [&](const Cell& c) { return glm::length(centre_of(c) - goal_centre) * h_scale; };
  auto is_goal = [&](const Cell& c) {
    const engine::Vec3 p = centre_of(c);
    // Any cell whose centre is within reach of the target's surface ends the search, so the route
    // need not enter the target.
    return glm::length(target.closest_point(p) - p) <= reach;
  };

  using Entry = std::pair<float, std::int32_t>;
  open_.clear();
  auto push = [&](Entry e) {
    open_.push_back(e);
    // The greater-than comparison turns the standard largest-first heap into one that yields the
    // lowest estimate first; equal estimates fall back to the lower index.
    std::push_heap(open_.begin(), open_.end(), std::greater<Entry>());
  };
  const std::size_t first = index(from);
  cost_[first] = 0.0f;
  push({heuristic(from), static_cast<std::int32_t>(first)});
  std::int32_t reached = -1;
  // The budget bounds the time spent on a target that is far away or walled in. Only finished
  // cells count towards it.
  while (!open_.empty() && last_expansions_ < kSearchBudget) {
    std::pop_heap(open_.begin(), open_.end(), std::greater<Entry>());
    const std::int32_t id = open_.back().second;
    open_.pop_back();
    // A cell is pushed again whenever a cheaper route to it turns up, and its older entries stay
    // in the heap. They are dropped here.
    if (done_[static_cast<std::size_t>(id)]) continue;
    done_[static_cast<std::size_t>(id)] = 1;
    ++last_expansions_;
    // Undoes the index order of x first, then z, then y. With nx_ 10 and nz_ 8, id 213 gives x =
    // 3, z = 21 % 8 = 5 and y = 213 / 80 = 2.
    const int x = id % nx_;
    const int z = (id / nx_) % nz_;
    const int y = id / (nx_ * nz_);
    const Cell here{x, y, z};
    if (is_goal(here)) {
      reached = id;
      break;
    }
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0 && dz == 0) continue;
          const Cell next{x + dx, y + dy, z + dz};
          if (!inside(next)) continue;
          const std::size_t ni = index(next);
          if (cells_[ni] != kFree || done_[ni]) continue;
          // Climbing and diving cost a little more: the mosquito's pitch is limited.
          const float step = std::sqrt(static_cast<float>(dx * dx + dz * dz) +
                                       1.6f * static_cast<float>(dy * dy)) *
                             kCell;
          // Measured in cells, a level step costs 1, a level diagonal 1.41, a straight climb 1.26
          // and a climb along all three axes 1.90.
          const float g = cost_[static_cast<std::size_t>(id)] + step;
          if (g < cost_[ni]) {
            cost_[ni] = g;
            came_[ni] = id;
            push({g + heuristic(next), static_cast<std::int32_t>(ni)});
          }
        }
  }
  // An exhausted search and a spent budget look the same to the caller: no points.
  if (reached < 0) return {};
  std::vector<engine::Vec3> points;
  // The predecessors lead from the goal back to the first cell, so the points come out in reverse
  // and are turned round at the end.
  for (std::int32_t id = reached; id >= 0; id = came_[static_cast<std::size_t>(id)]) {
    const int x = id % nx_;
    const int z = (id / nx_) % nz_;
    const int y = id / (nx_ * nz_);
    points.push_back(centre_of({x, y, z}));
    if (static_cast<std::size_t>(id) == first) break;
  }
  // The exact start is added after the centre of the first cell, so the finished route begins
  // where the flyer really is and ends at the goal cell's centre.
  points.push_back(start);
  std::reverse(points.begin(), points.end());
  return points;
}

}  // namespace pilot
