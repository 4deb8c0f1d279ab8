#include "content/rooms/room_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/kit/tuning.h"
#include "engine/base/asset_folder.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "platform/json_members.h"

namespace content {

namespace {

using nlohmann::json;
using platform::JsonFit;
using platform::JsonKind;

// A value inside a file, with its JSON pointer, that reports what is wrong with it.
class Field {
 public:
  Field(const json& value, std::string pointer, const std::string& file)
      : value_(value), pointer_(std::move(pointer)), file_(file) {}

  [[noreturn]] void fail(const std::string& problem) const {
    throw ContentError(file_, pointer_.empty() ? "/" : pointer_, problem);
  }

  const json& value() const { return value_; }
  const std::string& pointer() const { return pointer_; }

  void expect_object() const {
    if (!fits(JsonKind::Object)) fail("must be an object");
  }
  bool has(const char* key) const { return value_.is_object() && value_.contains(key); }

  Field at(const char* key) const {
    expect_object();
    auto it = value_.find(key);
    if (it == value_.end()) fail(std::string("needs \"") + key + "\"");
    return Field(*it, platform::json_pointer(pointer_, key), file_);
  }
  Field at(std::size_t index) const {
    return Field(value_.at(index), platform::json_pointer(pointer_, std::to_string(index)), file_);
  }

  // Every member must be one of these: a misspelt key is an error, never a silent default.
  void only_keys(std::initializer_list<const char*> allowed) const {
    expect_object();
    for (auto it = value_.begin(); it != value_.end(); ++it) {
      const bool known =
          std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known)
        Field(*it, platform::json_pointer(pointer_, it.key()), file_).fail("is not a known key");
    }
  }

  std::size_t array_size() const {
    if (!fits(JsonKind::Array)) fail("must be an array");
    return value_.size();
  }

  float number() const {
    const JsonFit fit = platform::json_fit(value_, JsonKind::Number, -kLargest, kLargest);
    if (fit == JsonFit::WrongKind) fail("must be a number");
    if (fit == JsonFit::OutOfRange) fail("must be a finite number of reasonable size");
    return static_cast<float>(value_.get<double>());
  }
  int integer() const {
    // Checked wide: a narrowing read would turn 2^32 into 0 without a word.
    const JsonFit fit = platform::json_fit(value_, JsonKind::Whole, -kLargest, kLargest);
    if (fit == JsonFit::WrongKind) fail("must be an integer");
    if (fit == JsonFit::OutOfRange) fail("must be an integer of reasonable size");
    return static_cast<int>(value_.get<long long>());
  }
  bool boolean() const {
    if (!fits(JsonKind::Flag)) fail("must be true or false");
    return value_.get<bool>();
  }
  std::string text() const {
    if (!fits(JsonKind::Text)) fail("must be a string");
    return value_.get<std::string>();
  }
  std::string name() const {
    std::string s = text();
    if (s.empty()) fail("must not be empty");
    return s;
  }
  engine::Vec3 vec3() const {
    if (!value_.is_array() || value_.size() != 3) fail("must be an array of three numbers");
    return {at(std::size_t{0}).number(), at(1).number(), at(2).number()};
  }
  engine::Vec3 positive_vec3() const {
    const engine::Vec3 v = vec3();
    if (v.x <= 0.0f || v.y <= 0.0f || v.z <= 0.0f) fail("must hold three numbers above 0");
    return v;
  }
  // "#rrggbb" or "#rrggbbaa".
  engine::Vec4 color() const {
    const std::string s = text();
    const bool shape_ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                          std::all_of(s.begin() + 1, s.end(), [](char c) {
                            return std::isxdigit(static_cast<unsigned char>(c));
                          });
    if (!shape_ok) fail("must be a colour written #rrggbb or #rrggbbaa");
    auto channel = [&](std::size_t i) {
      return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    return {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
  }

  template <class T>
  T optional(const char* key, T fallback, T (Field::*read)() const) const {
    return has(key) ? (at(key).*read)() : fallback;
  }

 private:
  // Numbers beyond this are typos, never sizes or places in a room.
  static constexpr double kLargest = 1e6;

  bool fits(JsonKind kind) const { return platform::json_fit(value_, kind) == JsonFit::Fits; }

  const json& value_;
  std::string pointer_;
  const std::string& file_;
};

engine::MeshShape shape_named(const Field& f) {
  const std::string s = f.text();
  if (s == "box") return engine::MeshShape::Box;
  if (s == "sphere") return engine::MeshShape::Sphere;
  if (s == "capsule") return engine::MeshShape::Capsule;
  if (s == "cylinder") return engine::MeshShape::Cylinder;
  if (s == "cone") return engine::MeshShape::Cone;
  if (s == "plane") return engine::MeshShape::Plane;
  f.fail("must be one of box, sphere, capsule, cylinder, cone, plane");
}

// Refuses a list of n things where at most limit are allowed.
void check_at_most(const Field& list, std::size_t n, std::size_t limit, const char* what) {
  if (n > limit)
    list.fail("holds " + std::to_string(n) + " " + what + "; the most allowed is " +
              std::to_string(limit));
}

// parts counts the parts of the piece read so far, nested ones included.
PartPlan read_part(const Field& f, int depth, std::size_t& parts) {
  f.only_keys({"name", "shape", "at", "size", "turn", "color", "solid", "shadow", "unlit", "spin",
               "parts"});
  PartPlan p;
  p.name = f.has("name") ? f.at("name").name() : "";
  p.at = f.optional("at", engine::Vec3{0.0f}, &Field::vec3);
  p.turn = f.optional("turn", engine::Vec3{0.0f}, &Field::vec3);
  p.spin = f.optional("spin", engine::Vec3{0.0f}, &Field::vec3);
  if (f.has("parts")) {
    // Pivots carry no scale, so what hangs below them keeps its own size.
    if (f.has("shape") || f.has("size") || f.has("color"))
      f.fail("a part with parts of its own is a pivot: no shape, size or colour");
    if (depth >= 4) f.at("parts").fail("parts nest at most four deep");
    const Field list = f.at("parts");
    const std::size_t n = list.array_size();
    if (n == 0) list.fail("must hold at least one part");
    parts += n;
    check_at_most(list, parts, kMaxPartsPerPiece, "parts in its piece");
    for (std::size_t i = 0; i < n; ++i) p.parts.push_back(read_part(list.at(i), depth + 1, parts));
    if (f.has("solid") || f.has("shadow") || f.has("unlit"))
      f.fail("a pivot has no solid, shadow or unlit flag");
    if (p.name.empty()) p.name = "Pivot";
    return p;
  }
  p.has_shape = true;
  p.shape = shape_named(f.at("shape"));
  p.size = f.at("size").positive_vec3();
  p.color = f.at("color").color();
  // Planes are surfaces to look at; everything else blocks the mosquito unless it says otherwise.
  p.solid = f.optional("solid", p.shape != engine::MeshShape::Plane, &Field::boolean);
  p.shadow = f.optional("shadow", false, &Field::boolean);
  p.unlit = f.optional("unlit", false, &Field::boolean);
  if (p.solid && p.shape == engine::MeshShape::Plane) f.at("solid").fail("a plane cannot be solid");
  if (glm::length(p.spin) > 0.0f) f.at("spin").fail("only a pivot spins");
  if (p.name.empty()) p.name = "Part";
  return p;
}

std::vector<PartPlan> read_parts(const Field& list) {
  const std::size_t n = list.array_size();
  if (n == 0) list.fail("must hold at least one part");
  std::size_t count = n;
  check_at_most(list, count, kMaxPartsPerPiece, "parts in its piece");
  std::vector<PartPlan> parts;
  for (std::size_t i = 0; i < n; ++i) parts.push_back(read_part(list.at(i), 0, count));
  return parts;
}

HitBox read_hit(const Field& f) {
  f.only_keys({"at", "size", "trigger"});
  HitBox h;
  h.at = f.optional("at", engine::Vec3{0.0f}, &Field::vec3);
  h.size = f.at("size").positive_vec3();
  h.trigger = f.optional("trigger", true, &Field::boolean);
  return h;
}

// A model's name becomes part of a path, so it may hold nothing that leaves the models folder.
std::string model_name(const Field& f) {
  const std::string s = f.name();
  const bool plain =
      s.size() <= 64 && s.front() != '.' && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
      });
  if (!plain) f.fail("must be a plain file name (letters, digits, _ - .), not \"" + s + "\"");
  return s;
}

PiecePlan read_piece(const Field& f, const std::string& name) {
  f.only_keys({"parts", "hit", "model"});
  PiecePlan piece;
  piece.name = name;
  piece.parts = read_parts(f.at("parts"));
  if (f.has("model")) piece.model = model_name(f.at("model"));
  if (f.has("hit")) {
    piece.has_hit = true;
    piece.hit = read_hit(f.at("hit"));
  }
  return piece;
}

// A placed thing inside the room's footprint (x and z within the walls, y from floor to ceiling).
void check_inside(const Field& f, const engine::Vec3& p, const engine::Vec3& room) {
  const float hx = room.x * 0.5f, hz = room.z * 0.5f;
  if (std::abs(p.x) > hx || std::abs(p.z) > hz || p.y < 0.0f || p.y > room.y)
    f.fail("lies outside the room (x within ±" + std::to_string(hx) + ", z within ±" +
           std::to_string(hz) + ", y from 0 to " + std::to_string(room.y) + ")");
}

PlacedPiece read_placed(const Field& f, const Catalog& catalog, const engine::Vec3& room,
                        bool obstacle) {
  f.only_keys({"name", "piece", "parts", "hit", "at", "turn"});
  PlacedPiece placed;
  if (f.has("piece") == f.has("parts"))
    f.fail("needs either \"piece\" (from the catalog) or \"parts\"");
  if (f.has("piece")) {
    const Field pf = f.at("piece");
    const std::string key = pf.name();
    auto it = catalog.find(key);
    if (it == catalog.end()) pf.fail("names no piece of the furniture catalog: \"" + key + "\"");
    placed.piece = it->second;
    if (f.has("hit")) {
      placed.piece.has_hit = true;
      placed.piece.hit = read_hit(f.at("hit"));
    }
  } else {
    placed.piece.parts = read_parts(f.at("parts"));
    if (f.has("hit")) {
      placed.piece.has_hit = true;
      placed.piece.hit = read_hit(f.at("hit"));
    }
  }
  placed.name =
      f.has("name") ? f.at("name").name() : (f.has("piece") ? f.at("piece").text() : "Piece");
  placed.piece.name = placed.name;
  placed.at = f.at("at").vec3();
  check_inside(f.at("at"), placed.at, room);
  placed.turn = f.optional("turn", 0.0f, &Field::number);
  if (obstacle && !placed.piece.has_hit)
    f.fail("an obstacle needs a \"hit\" box (here or in its catalog piece)");
  return placed;
}

Pose pose_named(const Field& f) {
  const std::string s = f.text();
  if (s == "standing") return Pose::Standing;
  if (s == "sitting") return Pose::Sitting;
  if (s == "sleeping") return Pose::Sleeping;
  if (s == "walking") return Pose::Walking;
  f.fail("must be one of standing, sitting, sleeping, walking");
}

HumanPlan read_human(const Field& f, const engine::Vec3& room) {
  f.only_keys({"name", "pose", "at", "turn", "walk", "look"});
  HumanPlan h;
  h.name = f.at("name").name();
  h.pose = pose_named(f.at("pose"));
  h.at = f.at("at").vec3();
  check_inside(f.at("at"), h.at, room);
  h.turn = f.optional("turn", 0.0f, &Field::number);
  h.look = f.optional("look", 0, &Field::integer);
  if (h.pose != Pose::Walking) {
    if (f.has("walk")) f.at("walk").fail("only a walking human walks");
    return h;
  }
  // The walk's end test compares x and y only and the room may be turned by any right angle, so a
  // walk must run sideways in both room axes to end in every turn of the room.
  const Field w = f.at("walk");
  w.only_keys({"to", "speed", "wait"});
  const Field to = w.at("to");
  h.walk_to = to.vec3();
  if (h.walk_to.y != 0.0f) to.fail("a walk stays on the floor: its y must be 0");
  if (std::abs(h.walk_to.x) < 0.5f || std::abs(h.walk_to.z) < 0.5f)
    to.fail(
        "needs at least 0.5 m along both x and z, so that every turn of the room leaves the walk "
        "an end");
  check_inside(to, h.at + h.walk_to, room);
  h.walk_speed = w.at("speed").number();
  if (h.walk_speed < 0.1f || h.walk_speed > 3.0f)
    w.at("speed").fail("must lie between 0.1 and 3 m/s");
  h.walk_wait = w.at("wait").number();
  if (h.walk_wait < 0.0f || h.walk_wait > 60.0f)
    w.at("wait").fail("must lie between 0 and 60 seconds");
  return h;
}

void read_groups(const Field& f, RoomPlan& room) {
  f.only_keys({"2", "4", "8"});
  for (std::size_t g = 0; g < kGroupSizes.size(); ++g) {
    const std::string key = std::to_string(kGroupSizes[g]);
    const Field list = f.at(key.c_str());
    if (list.array_size() != kGroupCounts[g])
      list.fail("must hold " + std::to_string(kGroupCounts[g]) + " groups of " + key);
    for (std::size_t i = 0; i < kGroupCounts[g]; ++i) {
      const Field group = list.at(i);
      if (group.array_size() != static_cast<std::size_t>(kGroupSizes[g]))
        group.fail("must hold " + key + " humans");
      std::vector<int> members;
      std::set<int> seen;
      for (std::size_t k = 0; k < group.array_size(); ++k) {
        const Field m = group.at(k);
        const int index = m.integer();
        if (index < 0 || static_cast<std::size_t>(index) >= room.humans.size())
          m.fail("names no human: the room has " + std::to_string(room.humans.size()) + " (0 to " +
                 std::to_string(room.humans.size() - 1) + ")");
        if (!seen.insert(index).second) m.fail("names a human twice in one group");
        members.push_back(index);
      }
      room.groups[g].push_back(std::move(members));
    }
  }
}

std::size_t line_of(const std::string& text, std::size_t byte, std::size_t* column) {
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') {
      ++line;
      start = i + 1;
    }
  *column = byte >= start ? byte - start + 1 : 1;
  return line;
}

json parse_json(const std::string& text, const std::string& file) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    std::size_t column = 0;
    // nlohmann counts the byte after the one it stopped at.
    const std::size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    const std::size_t line = line_of(text, byte, &column);
    throw ContentError(file, "line " + std::to_string(line) + ", column " + std::to_string(column),
                       "is not valid JSON");
  } catch (const json::exception& e) {
    throw ContentError(file, "/", std::string("cannot be read as JSON (") + e.what() + ")");
  }
}

std::string read_file(const std::string& path) {
  // A pipe or a device under a .json name would block the start for ever.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw ContentError(path, "/", "is not a regular file");
  if (std::filesystem::file_size(path, ec) > 16u * 1024 * 1024)
    throw ContentError(path, "/", "is larger than 16 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, "/", "cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw ContentError(path, "/", "cannot be read");
  return s.str();
}

}  // namespace

ContentError::ContentError(std::string file, std::string place, std::string problem)
    : std::runtime_error(file + ": " + place + ": " + problem),
      file_(std::move(file)),
      place_(std::move(place)),
      problem_(std::move(problem)) {}

Catalog parse_catalog(const std::string& text, const std::string& file) {
  const json doc = parse_json(text, file);
  const Field root(doc, "", file);
  root.only_keys({"pieces"});
  const Field pieces = root.at("pieces");
  pieces.expect_object();
  Catalog catalog;
  for (auto it = doc["pieces"].begin(); it != doc["pieces"].end(); ++it) {
    const Field f(*it, platform::json_pointer("/pieces", it.key()), file);
    if (it.key().empty()) f.fail("a piece needs a name");
    catalog.emplace(it.key(), read_piece(f, it.key()));
  }
  return catalog;
}

RoomPlan parse_room(const std::string& text, const std::string& file, const Catalog& catalog) {
  const json doc = parse_json(text, file);
  const Field root(doc, "", file);
  root.only_keys({"name", "picture", "size", "floor", "walls", "ceiling", "player_point",
                  "furniture", "humans", "groups", "obstacles"});
  RoomPlan room;
  room.file = file;
  room.name = root.at("name").name();
  room.picture = root.at("picture").name();
  room.size = root.at("size").positive_vec3();
  if (room.size.x < 6.0f || room.size.z < 6.0f || room.size.y < 2.4f)
    root.at("size").fail(
        "a room needs at least 6 m each way and 2.4 m of height, for the camera to fit");
  if (room.size.x > 40.0f || room.size.z > 40.0f || room.size.y > 10.0f)
    root.at("size").fail("a room is at most 40 m each way and 10 m high");
  room.floor = root.at("floor").color();
  room.walls = root.at("walls").color();
  room.ceiling = root.at("ceiling").color();

  // The camera starts 1 m left of and 3 m behind the start point in world axes, and a little behind
  // that, whatever the turn of the room, so the point keeps that far from every wall.
  const Field pp = root.at("player_point");
  room.player_point = pp.vec3();
  check_inside(pp, room.player_point, room.size);
  const float reach = std::hypot(1.0f, 3.0f - tuning::kCameraOffset.z) + 0.25f;
  if (std::hypot(room.player_point.x, room.player_point.z) + reach >
      std::min(room.size.x, room.size.z) * 0.5f)
    pp.fail("lies too close to a wall: the camera starts " + engine::format_float(reach) +
            " m from it in a direction the room's turn decides");
  if (room.player_point.y < 0.5f || room.player_point.y > room.size.y - 0.8f)
    pp.fail("must lie at least 0.5 m above the floor and 0.8 m below the ceiling");

  if (root.has("furniture")) {
    const Field list = root.at("furniture");
    check_at_most(list, list.array_size(), kMaxFurniture, "pieces of furniture");
    for (std::size_t i = 0; i < list.array_size(); ++i)
      room.furniture.push_back(read_placed(list.at(i), catalog, room.size, false));
  }

  const Field humans = root.at("humans");
  const std::size_t n = humans.array_size();
  if (n < 8) humans.fail("a room needs at least 8 humans, for its groups of 8");
  check_at_most(humans, n, kMaxHumans, "humans");
  std::set<std::string> names;
  for (std::size_t i = 0; i < n; ++i) {
    room.humans.push_back(read_human(humans.at(i), room.size));
    if (!names.insert(room.humans.back().name).second)
      humans.at(i).at("name").fail("names two humans");
  }
  read_groups(root.at("groups"), room);

  const Field obstacles = root.at("obstacles");
  if (obstacles.array_size() < kMinObstacles)
    obstacles.fail("a room needs at least " + std::to_string(kMinObstacles) + " obstacles");
  check_at_most(obstacles, obstacles.array_size(), kMaxObstacles, "obstacles");
  for (std::size_t i = 0; i < obstacles.array_size(); ++i)
    room.obstacles.push_back(read_placed(obstacles.at(i), catalog, room.size, true));
  return room;
}

Catalog load_catalog(const std::string& path) { return parse_catalog(read_file(path), path); }

RoomPlan load_room(const std::string& path, const Catalog& catalog) {
  return parse_room(read_file(path), path, catalog);
}

RoomSet load_room_set(const std::string& dir) {
  namespace fs = std::filesystem;
  RoomSet set;
  set.catalog = load_catalog((fs::path(dir) / "furniture.json").string());
  const fs::path rooms_dir = fs::path(dir) / "rooms";
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(rooms_dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) throw ContentError(rooms_dir.string(), "/", "cannot be listed (" + ec.message() + ")");
  std::sort(files.begin(), files.end());
  if (files.empty()) throw ContentError(rooms_dir.string(), "/", "holds no room (*.json)");
  for (const fs::path& f : files) set.rooms.push_back(load_room(f.string(), set.catalog));
  // A picture is made apart from its room (tools/sprites), so a missing one is no reason to refuse
  // the room: it is told, and the room plays as it is.
  for (const RoomPlan& room : set.rooms) {
    const fs::path picture = fs::path(dir) / "sprites" / (room.picture + ".png");
    if (!fs::is_regular_file(picture, ec))
      engine::log_line(room.file + ": /picture: \"" + room.picture + "\" names no picture (" +
                       picture.string() + " is missing; tools/sprites makes it)");
  }
  return set;
}

std::string assets_dir() {
  std::string dir = engine::asset_folder();
  if (dir.empty())
    throw ContentError("assets", "/",
                       "not found beside the program (install it, or set MOSQUITO_ASSETS_DIR)");
  return dir;
}

}  // namespace content
