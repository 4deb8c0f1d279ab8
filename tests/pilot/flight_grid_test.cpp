// The pilot's map of a room: a path around what stands in the way, a bounded search when there is
// none, and a way out for a mosquito wedged in a gap.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "pilot/flight_grid.h"

namespace {

using engine::Vec3;

constexpr Vec3 kRoom{4.0f, 2.0f, 4.0f};

engine::BoxCollider& box(engine::World& w, engine::Node& room, const char* name, Vec3 at, Vec3 size,
                         bool trigger = false) {
  engine::Node& n = w.create_node(name, &room);
  n.set_local_position(at);
  auto& c = n.add_component<engine::BoxCollider>();
  c.size = size;
  c.is_trigger = trigger;
  return c;
}

struct Room {
  engine::World world;
  engine::Node* room = nullptr;
  engine::BoxCollider* target = nullptr;
  pilot::FlightGrid grid;

  // A skin in the middle of the room, sealed in a hollow box when sealed.
  explicit Room(bool sealed) {
    world.build([&](engine::World& w) {
      room = &w.create_node("Room");
      target = &box(w, *room, "Skin", {0.0f, 1.0f, 0.0f}, Vec3{0.3f}, true);
      if (sealed) {
        box(w, *room, "Top", {0.0f, 1.5f, 0.0f}, {1.2f, 0.1f, 1.2f});
        box(w, *room, "Bottom", {0.0f, 0.5f, 0.0f}, {1.2f, 0.1f, 1.2f});
        box(w, *room, "Left", {-0.6f, 1.0f, 0.0f}, {0.1f, 1.2f, 1.2f});
        box(w, *room, "Right", {0.6f, 1.0f, 0.0f}, {0.1f, 1.2f, 1.2f});
        box(w, *room, "Front", {0.0f, 1.0f, 0.6f}, {1.2f, 1.2f, 0.1f});
        box(w, *room, "Back", {0.0f, 1.0f, -0.6f}, {1.2f, 1.2f, 0.1f});
      }
      // A narrow gap between two slabs near a corner: every cell in it is too close to a slab.
      box(w, *room, "SlabA", {-1.5f, 1.0f, 1.2f}, {0.6f, 1.0f, 0.1f});
      box(w, *room, "SlabB", {-1.5f, 1.0f, 1.45f}, {0.6f, 1.0f, 0.1f});
    });
    world.run_frames(1);
    grid.build(*room, kRoom, world);
  }
};

TEST(FlightGrid, APathReachesTheSkinFromAnOpenCornerAndFromAWedgedSpot) {
  Room r(false);
  for (const Vec3 start : {Vec3{1.6f, 1.6f, -1.6f}, Vec3{-1.5f, 1.0f, 1.325f}}) {
    SCOPED_TRACE(start.x);
    const std::vector<Vec3> path = r.grid.path(start, *r.target, 0.3f);
    ASSERT_FALSE(path.empty())
        << "wedged in blocked cells the search sets out from the nearest free one";
    EXPECT_EQ(path.front(), start);
    EXPECT_LE(glm::length(r.target->closest_point(path.back()) - path.back()), 0.3f + 1e-4f);
    EXPECT_LE(r.grid.last_expansions(), pilot::FlightGrid::kSearchBudget);
  }
  EXPECT_TRUE(r.grid.blocked(Vec3{-1.5f, 1.0f, 1.325f}))
      << "the wedged spot is blocked, as the test means";
}

TEST(FlightGrid, ASearchForASealedSkinEndsWithinItsBudget) {
  Room r(true);
  const std::vector<Vec3> path = r.grid.path(Vec3{1.6f, 1.6f, -1.6f}, *r.target, 0.3f);
  EXPECT_TRUE(path.empty());
  EXPECT_GT(r.grid.last_expansions(), 0);
  EXPECT_LE(r.grid.last_expansions(), pilot::FlightGrid::kSearchBudget);
}

// A room the size of the game's own (10 x 3 x 10 m, 37,500 cells): a search for a sealed skin
// stops at its budget, far short of every free cell, and an open skin across it is still found.
TEST(FlightGrid, InARoomOfRealSizeTheSearchStopsAtItsBudget) {
  constexpr Vec3 kRealRoom{10.0f, 3.0f, 10.0f};
  engine::World world;
  engine::Node* room = nullptr;
  engine::BoxCollider* sealed = nullptr;
  engine::BoxCollider* open = nullptr;
  world.build([&](engine::World& w) {
    room = &w.create_node("Room");
    sealed = &box(w, *room, "Sealed", {0.0f, 1.0f, 0.0f}, Vec3{0.3f}, true);
    box(w, *room, "Top", {0.0f, 1.5f, 0.0f}, {1.2f, 0.1f, 1.2f});
    box(w, *room, "Bottom", {0.0f, 0.5f, 0.0f}, {1.2f, 0.1f, 1.2f});
    box(w, *room, "Left", {-0.6f, 1.0f, 0.0f}, {0.1f, 1.2f, 1.2f});
    box(w, *room, "Right", {0.6f, 1.0f, 0.0f}, {0.1f, 1.2f, 1.2f});
    box(w, *room, "Front", {0.0f, 1.0f, 0.6f}, {1.2f, 1.2f, 0.1f});
    box(w, *room, "Back", {0.0f, 1.0f, -0.6f}, {1.2f, 1.2f, 0.1f});
    open = &box(w, *room, "Open", {-4.2f, 1.0f, 4.2f}, Vec3{0.3f}, true);
  });
  world.run_frames(1);
  pilot::FlightGrid grid;
  grid.build(*room, kRealRoom, world);
  const Vec3 corner{4.6f, 2.6f, -4.6f};

  EXPECT_TRUE(grid.path(corner, *sealed, 0.3f).empty());
  EXPECT_EQ(grid.last_expansions(), pilot::FlightGrid::kSearchBudget);

  const std::vector<Vec3> across = grid.path(corner, *open, 0.3f);
  ASSERT_FALSE(across.empty());
  EXPECT_LE(glm::length(open->closest_point(across.back()) - across.back()), 0.3f + 1e-4f);
  EXPECT_LT(grid.last_expansions(), pilot::FlightGrid::kSearchBudget);
}

// The grid spans the room and nothing more: the first and last row of cells on each axis are
// free in an empty room and a point just past them is outside; a crate standing on the floor
// blocks the cells of the bottom row under and round it.
TEST(FlightGrid, TheEdgeCellsOfAnEmptyRoomAreFreeAndACrateOnTheFloorBlocksTheBottomRow) {
  engine::World world;
  engine::Node* room = nullptr;
  world.build([&](engine::World& w) {
    room = &w.create_node("Room");
    box(w, *room, "Crate", {1.0f, 0.25f, 1.0f}, Vec3{0.5f});
  });
  world.run_frames(1);
  pilot::FlightGrid grid;
  grid.build(*room, kRoom, world);

  constexpr float kIn = 0.01f, kOut = 0.01f;
  const Vec3 half{kRoom.x * 0.5f, 0.0f, kRoom.z * 0.5f};
  struct Case {
    const char* where;
    Vec3 inside, outside;
  };
  const Case edges[] = {
      {"left wall", {-half.x + kIn, 1.0f, 0.0f}, {-half.x - kOut, 1.0f, 0.0f}},
      {"right wall", {half.x - kIn, 1.0f, 0.0f}, {half.x + kOut, 1.0f, 0.0f}},
      {"floor", {0.0f, kIn, 0.0f}, {0.0f, -kOut, 0.0f}},
      {"ceiling", {0.0f, kRoom.y - kIn, 0.0f}, {0.0f, kRoom.y + kOut, 0.0f}},
      {"back wall", {0.0f, 1.0f, -half.z + kIn}, {0.0f, 1.0f, -half.z - kOut}},
      {"front wall", {0.0f, 1.0f, half.z - kIn}, {0.0f, 1.0f, half.z + kOut}},
  };
  for (const Case& c : edges) {
    SCOPED_TRACE(c.where);
    EXPECT_FALSE(grid.blocked(c.inside));
    EXPECT_TRUE(grid.blocked(c.outside));
  }

  // Under the crate, and beside it within the margin; a cell's width beyond the margin is free
  // again. Each point lies well inside its cell.
  EXPECT_TRUE(grid.blocked({1.05f, 0.05f, 1.05f}));
  EXPECT_TRUE(grid.blocked({1.35f, 0.05f, 1.05f}));
  EXPECT_FALSE(grid.blocked({1.75f, 0.05f, 1.05f}));
  EXPECT_TRUE(grid.blocked({1.05f, 0.55f, 1.05f})) << "on top of the crate";
  EXPECT_FALSE(grid.blocked({1.05f, 1.05f, 1.05f}));
}

}  // namespace
