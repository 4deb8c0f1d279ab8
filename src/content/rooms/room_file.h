#pragma once

// Room layouts and the furniture catalog, read from JSON files under assets/
// (assets/rooms/README.md describes the format). A file that cannot be used is reported as a
// ContentError naming the file, the place in it (a JSON pointer, or the line and column of a syntax
// error) and what is wrong.

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/mesh_renderer.h"

namespace content {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string place, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string place_;
  std::string problem_;
};

// One primitive of a piece, placed relative to its parent. A part with parts of its own is a pivot
// (no shape), which may spin.
struct PartPlan {
  std::string name;
  bool has_shape = false;
  engine::MeshShape shape = engine::MeshShape::Box;
  engine::Vec3 at{0.0f};
  engine::Vec3 size{1.0f};  // metres: width, height, depth
  engine::Vec3 turn{0.0f};  // Euler degrees
  engine::Vec4 color{1.0f};
  bool solid = false;
  bool shadow = false;
  bool unlit = false;
  engine::Vec3 spin{0.0f};  // degrees per second about the part's own axes
  std::vector<PartPlan> parts;
};

// The volume an obstacle hits the mosquito with.
struct HitBox {
  engine::Vec3 at{0.0f};
  engine::Vec3 size{0.0f};
  bool trigger = true;
};

struct PiecePlan {
  std::string name;
  std::vector<PartPlan> parts;
  // The file under assets/models/furniture/ (without .glb) drawn in place of the parts' shapes;
  // empty: the parts are drawn. The parts' colliders stay either way.
  std::string model;
  bool has_hit = false;
  HitBox hit;
};

using Catalog = std::map<std::string, PiecePlan, std::less<>>;

// A piece (from the catalog or written in place) put somewhere in a room.
struct PlacedPiece {
  std::string name;
  engine::Vec3 at{0.0f};
  float turn = 0.0f;  // heading, degrees about the vertical axis
  PiecePlan piece;
};

enum class Pose { Standing, Sitting, Sleeping, Walking };

struct HumanPlan {
  std::string name;
  Pose pose = Pose::Standing;
  engine::Vec3 at{0.0f};
  float turn = 0.0f;
  // Walking humans: the far end of the walk, relative to the start, in room axes.
  engine::Vec3 walk_to{0.0f};
  float walk_speed = 0.0f;
  float walk_wait = 0.0f;
  // Which look the body variants start from (skin tone, hair); any integer.
  int look = 0;
};

struct RoomPlan {
  std::string file;
  std::string name;
  std::string picture;  // sprite of the room on the result screen
  engine::Vec3 size{10.0f, 3.0f, 10.0f};
  engine::Vec4 floor{1.0f};
  engine::Vec4 walls{1.0f};
  engine::Vec4 ceiling{1.0f};
  engine::Vec3 player_point{0.0f};
  std::vector<PlacedPiece> furniture;
  std::vector<HumanPlan> humans;
  // Human indices of the groups of 2, 4 and 8: four, four and three groups.
  std::array<std::vector<std::vector<int>>, 3> groups;
  std::vector<PlacedPiece> obstacles;
};

inline constexpr std::array<int, 3> kGroupSizes{2, 4, 8};
inline constexpr std::array<std::size_t, 3> kGroupCounts{4, 4, 3};
inline constexpr std::size_t kMinObstacles = 6;
// Far above every room the game ships (22 pieces of furniture, 10 humans, 9 obstacles, 13 parts to
// a piece), and low enough that no room costs the game its frame rate or its memory.
inline constexpr std::size_t kMaxFurniture = 200;
inline constexpr std::size_t kMaxHumans = 64;
inline constexpr std::size_t kMaxObstacles = 100;
inline constexpr std::size_t kMaxPartsPerPiece = 64;

// Parse from text; `file` names the source in errors.
Catalog parse_catalog(const std::string& text, const std::string& file);
RoomPlan parse_room(const std::string& text, const std::string& file, const Catalog& catalog);

// Read from disk; a file that cannot be read is a ContentError too.
Catalog load_catalog(const std::string& path);
RoomPlan load_room(const std::string& path, const Catalog& catalog);

// The catalog (furniture.json) and every rooms/*.json of an assets folder, rooms in file-name
// order: room i of the game is the i-th file. At least one room is required.
struct RoomSet {
  Catalog catalog;
  std::vector<RoomPlan> rooms;
};
RoomSet load_room_set(const std::string& assets_dir);

// The game's assets folder (engine::asset_folder()); a ContentError when there is none.
std::string assets_dir();

}  // namespace content
