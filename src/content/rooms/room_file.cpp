/*
 * Turns JSON text into checked room and catalog plans, refusing a file at the first thing found
 * wrong in it. The text is parsed to a json document, read_object sorts an object's members into
 * plain fields or Place entries, and the readers then check the kept values in the order their
 * rules need. Readers throw Bad with a JSON pointer, which reported turns into a ContentError
 * carrying the file's name. The catalog must be read before the rooms, since they look their
 * pieces up in it, and within a room the size and the humans come before whatever is checked
 * against them.
 */
#include "content/rooms/room_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/kit/tuning.h"
#include "engine/base/asset_folder.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "platform/text/json_members.h"

namespace content {

namespace {

using nlohmann::json;
using platform::JsonFit;
using platform::JsonKind;

// What is wrong at a place of the file; parse_room and parse_catalog name the file.
struct Bad {
  std::string pointer;
  std::string problem;
};

// Never returns, so a reader may end in fail without a return value, as shape_named and pose_named
// do, and code after a check can rely on it.
[[noreturn]] void fail(const std::string& at, const std::string& problem) {
  throw Bad{at, problem};
}

// Numbers beyond this are typos, never sizes or places in a room.
constexpr double kLargest = 1e6;

bool fits(const json& v, JsonKind kind) { return platform::json_fit(v, kind) == JsonFit::Fits; }

// The values of a room file, each read with its place for the message when it cannot be used.
float number(const json& v, const std::string& at) {
  const JsonFit fit = platform::json_fit(v, JsonKind::Number, -kLargest, kLargest);
  if (fit == JsonFit::WrongKind) fail(at, "must be a number");
  if (fit == JsonFit::OutOfRange) fail(at, "must be a finite number of reasonable size");
  return static_cast<float>(v.get<double>());
}

int integer(const json& v, const std::string& at) {
  // Checked wide: a narrowing read would turn 2^32 into 0 without a word.
  const JsonFit fit = platform::json_fit(v, JsonKind::Whole, -kLargest, kLargest);
  if (fit == JsonFit::WrongKind) fail(at, "must be an integer");
  if (fit == JsonFit::OutOfRange) fail(at, "must be an integer of reasonable size");
  // The range check has held the value within a million either way, so the cast to int cannot
  // overflow.
  return static_cast<int>(v.get<long long>());
}

bool boolean(const json& v, const std::string& at) {
  if (!fits(v, JsonKind::Flag)) fail(at, "must be true or false");
  return v.get<bool>();
}

std::string text(const json& v, const std::string& at) {
  if (!fits(v, JsonKind::Text)) fail(at, "must be a string");
  return v.get<std::string>();
}

std::string name(const json& v, const std::string& at) {
  std::string s = text(v, at);
  if (s.empty()) fail(at, "must not be empty");
  return s;
}

std::string element(const std::string& at, std::size_t i) {
  return platform::json_pointer(at, std::to_string(i));
}

// Gives the count only once the kind is known, so callers may index the value from 0 up to it.
std::size_t array_size(const json& v, const std::string& at) {
  if (!fits(v, JsonKind::Array)) fail(at, "must be an array");
  return v.size();
}

engine::Vec3 vec3(const json& v, const std::string& at) {
  if (!v.is_array() || v.size() != 3) fail(at, "must be an array of three numbers");
  return {number(v[0], element(at, 0)), number(v[1], element(at, 1)), number(v[2], element(at, 2))};
}

engine::Vec3 positive_vec3(const json& v, const std::string& at) {
  const engine::Vec3 p = vec3(v, at);
  // Zero is refused along with negatives: [2, 0, 1] fails, even as the size of a plane.
  if (p.x <= 0.0f || p.y <= 0.0f || p.z <= 0.0f) fail(at, "must hold three numbers above 0");
  return p;
}

// "#rrggbb" or "#rrggbbaa".
engine::Vec4 color(const json& v, const std::string& at) {
  const std::string s = text(v, at);
  // The length is tested first, so an empty text fails here before s[0] or begin() + 1 is reached.
  const bool shape_ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(), [](char c) {
                          // isxdigit is undefined for negative values, which a plain char can hold
                          // for non-ASCII bytes, hence the cast.
                          return std::isxdigit(static_cast<unsigned char>(c));
                        });
  if (!shape_ok) fail(at, "must be a colour written #rrggbb or #rrggbbaa");
  // Channel i is the pair of digits at 1 + 2 * i: in #ff8000 channel 1 reads "80", which is 128,
  // and gives 128 / 255, about 0.5. The digits were checked above, so strtol needs no error test.
  auto channel = [&](std::size_t i) {
    return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  return {channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
}

// A value where it lies in the file, with its place.
struct Place {
  // Points into the parsed document and owns nothing, so a Place may be used only while that
  // document lives. Null means the member was absent.
  const json* value = nullptr;
  std::string at;
  explicit operator bool() const { return value != nullptr; }
  const json& operator*() const { return *value; }
  const json* operator->() const { return value; }
};

// A member whose value `read` takes with its place; read_object checks the members' names.
using Read = std::function<void(const json& value, const std::string& at)>;
// A read that refuses its value throws Bad, so the return below is reached only once the value is
// accepted.
platform::JsonMember member(std::string key, Read read) {
  return platform::json_member(std::move(key), JsonKind::Any,
                               [read = std::move(read)](const json& v, const std::string& at) {
                                 read(v, at);
                                 return std::string();
                               });
}
// A member kept where it lies, to be read once the members it depends on are.
platform::JsonMember kept(std::string key, Place& to) {
  return member(std::move(key), [&to](const json& v, const std::string& at) { to = {&v, at}; });
}
// T is deduced from the field and from the reader alike, so pairing a field with a reader of
// another type does not compile. An absent member leaves the field at its default.
template <class T>
platform::JsonMember value(std::string key, T& to, T (*read)(const json&, const std::string&)) {
  return member(std::move(key),
                [&to, read](const json& v, const std::string& at) { to = read(v, at); });
}
using platform::required;

// Reads the object at `at` through its members; every other key is an error, never a silent
// default, and so is a required member that is missing.
void read_object(const json& v, const std::string& at,
                 const std::vector<platform::JsonMember>& members) {
  if (!fits(v, JsonKind::Object)) fail(at, "must be an object");
  // A failure can leave some fields filled and others not; the plans being filled are locals of
  // the readers, so a half-read one is dropped with the exception.
  const auto problem = platform::read_members(v, members, at, [&](const std::string& key) {
    fail(platform::json_pointer(at, key), "is not a known key");
  });
  if (problem) fail(at, "needs \"" + problem->name + "\"");
}

engine::MeshShape shape_named(const json& v, const std::string& at) {
  const std::string s = text(v, at);
  if (s == "box") return engine::MeshShape::Box;
  if (s == "sphere") return engine::MeshShape::Sphere;
  if (s == "capsule") return engine::MeshShape::Capsule;
  if (s == "cylinder") return engine::MeshShape::Cylinder;
  if (s == "cone") return engine::MeshShape::Cone;
  if (s == "plane") return engine::MeshShape::Plane;
  fail(at, "must be one of box, sphere, capsule, cylinder, cone, plane");
}

// Refuses a list of n things where at most limit are allowed.
void check_at_most(const std::string& at, std::size_t n, std::size_t limit, const char* what) {
  // A count equal to the limit passes: with a limit of 64, 64 parts are accepted and 65 are
  // refused.
  if (n > limit)
    fail(at, "holds " + std::to_string(n) + " " + what + "; the most allowed is " +
                 std::to_string(limit));
}

// parts counts the parts of the piece read so far, nested ones included.
PartPlan read_part(const json& v, const std::string& at, int depth, std::size_t& parts) {
  PartPlan p;
  Place shape, size, colour, solid, shadow, unlit, spin, list;
  // The members that depend on each other are only kept here, as which of them are allowed turns
  // on whether "parts" is present.
  read_object(v, at,
              {value("name", p.name, &name), kept("shape", shape), value("at", p.at, &vec3),
               kept("size", size), value("turn", p.turn, &vec3), kept("color", colour),
               kept("solid", solid), kept("shadow", shadow), kept("unlit", unlit),
               kept("spin", spin), kept("parts", list)});
  if (spin) p.spin = vec3(*spin, spin.at);
  if (list) {
    // Pivots carry no scale, so what hangs below them keeps its own size.
    if (shape || size || colour)
      fail(at, "a part with parts of its own is a pivot: no shape, size or colour");
    // Top-level parts have depth 0, so pivots may sit at depths 0 to 3 and shapes down to depth 4.
    if (depth >= 4) fail(list.at, "parts nest at most four deep");
    const std::size_t n = array_size(*list, list.at);
    if (n == 0) fail(list.at, "must hold at least one part");
    // Added before the children are read, so a list that is too long is refused before its parts
    // are built. A piece with 3 top-level parts, one of them a pivot of 5, counts 3 + 5 = 8.
    parts += n;
    check_at_most(list.at, parts, kMaxPartsPerPiece, "parts in its piece");
    for (std::size_t i = 0; i < n; ++i)
      p.parts.push_back(read_part((*list)[i], element(list.at, i), depth + 1, parts));
    // Presence is what counts, not the value: "solid": false on a pivot is refused as well.
    if (solid || shadow || unlit) fail(at, "a pivot has no solid, shadow or unlit flag");
    if (p.name.empty()) p.name = "Pivot";
    return p;
  }
  p.has_shape = true;
  if (!shape) fail(at, "needs \"shape\"");
  p.shape = shape_named(*shape, shape.at);
  if (!size) fail(at, "needs \"size\"");
  p.size = positive_vec3(*size, size.at);
  if (!colour) fail(at, "needs \"color\"");
  p.color = color(*colour, colour.at);
  // Planes are surfaces to look at; everything else blocks the mosquito unless it says otherwise.
  p.solid = solid ? boolean(*solid, solid.at) : p.shape != engine::MeshShape::Plane;
  if (shadow) p.shadow = boolean(*shadow, shadow.at);
  if (unlit) p.unlit = boolean(*unlit, unlit.at);
  // A plane is solid by now only if "solid" was written, so solid.at holds a real place for the
  // message.
  if (p.solid && p.shape == engine::MeshShape::Plane) fail(solid.at, "a plane cannot be solid");
  // A spin of three zeros passes on a shape. The length is above 0 only when "spin" was given, so
  // its place is set.
  if (glm::length(p.spin) > 0.0f) fail(spin.at, "only a pivot spins");
  if (p.name.empty()) p.name = "Part";
  return p;
}

std::vector<PartPlan> read_parts(const json& v, const std::string& at) {
  const std::size_t n = array_size(v, at);
  if (n == 0) fail(at, "must hold at least one part");
  // One counter runs through the whole piece: it starts at the top-level count, and read_part adds
  // each pivot's children to it by reference.
  std::size_t count = n;
  check_at_most(at, count, kMaxPartsPerPiece, "parts in its piece");
  std::vector<PartPlan> parts;
  for (std::size_t i = 0; i < n; ++i) parts.push_back(read_part(v[i], element(at, i), 0, count));
  return parts;
}

// Without "at" or "trigger" the box keeps HitBox's defaults, a zero offset and a trigger; only the
// size has no usable default.
HitBox read_hit(const json& v, const std::string& at) {
  HitBox h;
  read_object(v, at,
              {value("at", h.at, &vec3), required(value("size", h.size, &positive_vec3)),
               value("trigger", h.trigger, &boolean)});
  return h;
}

// A model's name becomes part of a path, so it may hold nothing that leaves the models folder.
std::string model_name(const json& v, const std::string& at) {
  // name has refused the empty text, so front() below is defined. "lamp_2" passes, while "../lamp"
  // fails both for its leading dot and for its slash.
  const std::string s = name(v, at);
  const bool plain =
      s.size() <= 64 && s.front() != '.' && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
      });
  if (!plain) fail(at, "must be a plain file name (letters, digits, _ - .), not \"" + s + "\"");
  return s;
}

PiecePlan read_piece(const json& v, const std::string& at, const std::string& piece_name) {
  PiecePlan piece;
  piece.name = piece_name;
  Place hit;
  read_object(
      v, at,
      {required(member(
           "parts", [&](const json& p, const std::string& a) { piece.parts = read_parts(p, a); })),
       value("model", piece.model, &model_name), kept("hit", hit)});
  if (hit) {
    // Tells a box that was given from the default one of zero size; read_placed relies on this
    // flag for obstacles.
    piece.has_hit = true;
    piece.hit = read_hit(*hit, hit.at);
  }
  return piece;
}

// A placed thing inside the room's footprint (x and z within the walls, y from floor to ceiling).
void check_inside(const std::string& at, const engine::Vec3& p, const engine::Vec3& room) {
  // The room is centred on x = z = 0 with its floor at y = 0, so a room 10 m wide allows x from -5
  // to 5, ends included. Only the point is tested, not the extent of what stands there.
  const float hx = room.x * 0.5f, hz = room.z * 0.5f;
  if (std::abs(p.x) > hx || std::abs(p.z) > hz || p.y < 0.0f || p.y > room.y)
    fail(at, "lies outside the room (x within ±" + std::to_string(hx) + ", z within ±" +
                 std::to_string(hz) + ", y from 0 to " + std::to_string(room.y) + ")");
}

PlacedPiece read_placed(const json& v, const std::string& at, const Catalog& catalog,
                        const engine::Vec3& room, bool obstacle) {
  PlacedPiece placed;
  Place given_name, piece, parts, hit, where;
  read_object(v, at,
              {kept("name", given_name), kept("piece", piece), kept("parts", parts),
               kept("hit", hit), required(kept("at", where)), value("turn", placed.turn, &number)});
  // Equal flags mean that both were given or neither, and both cases are refused.
  if (static_cast<bool>(piece) == static_cast<bool>(parts))
    fail(at, "needs either \"piece\" (from the catalog) or \"parts\"");
  if (piece) {
    const std::string key = name(*piece, piece.at);
    auto it = catalog.find(key);
    if (it == catalog.end())
      fail(piece.at, "names no piece of the furniture catalog: \"" + key + "\"");
    // Copies the catalog piece, so the hit box and the name set below change this placement and
    // leave the catalog as it was.
    placed.piece = it->second;
  } else {
    placed.piece.parts = read_parts(*parts, parts.at);
  }
  // Comes after the copy, so that a box written here replaces the one from the catalog.
  if (hit) {
    placed.piece.has_hit = true;
    placed.piece.hit = read_hit(*hit, hit.at);
  }
  // Falls back from the given name to the catalog key, then to "Piece". Unlike the names of
  // humans, these may repeat within a room.
  placed.name =
      given_name ? name(*given_name, given_name.at) : (piece ? text(*piece, piece.at) : "Piece");
  placed.piece.name = placed.name;
  placed.at = vec3(*where, where.at);
  check_inside(where.at, placed.at, room);
  // Tested once both sources of a box have been read. Furniture passes without one.
  if (obstacle && !placed.piece.has_hit)
    fail(at, "an obstacle needs a \"hit\" box (here or in its catalog piece)");
  return placed;
}

Pose pose_named(const json& v, const std::string& at) {
  const std::string s = text(v, at);
  if (s == "standing") return Pose::Standing;
  if (s == "sitting") return Pose::Sitting;
  if (s == "sleeping") return Pose::Sleeping;
  if (s == "walking") return Pose::Walking;
  fail(at, "must be one of standing, sitting, sleeping, walking");
}

void read_walk(const json& v, const std::string& at, HumanPlan& h, const engine::Vec3& room) {
  // The walk's end test compares x and y only and the room may be turned by any right angle, so a
  // walk must run sideways in both room axes to end in every turn of the room.
  Place to, speed, wait;
  read_object(
      v, at,
      {required(kept("to", to)), required(kept("speed", speed)), required(kept("wait", wait))});
  // Relative to h.at, which read_human must have set by now: a start at x = 2 with a walk of x = 4
  // ends at 6, outside a room 10 m wide.
  h.walk_to = vec3(*to, to.at);
  if (h.walk_to.y != 0.0f) fail(to.at, "a walk stays on the floor: its y must be 0");
  // The sign is free: -0.5 passes and 0.4 fails. Both axes are tested because a quarter turn swaps
  // x and z.
  if (std::abs(h.walk_to.x) < 0.5f || std::abs(h.walk_to.z) < 0.5f)
    fail(to.at,
         "needs at least 0.5 m along both x and z, so that every turn of the room leaves the walk "
         "an end");
  check_inside(to.at, h.at + h.walk_to, room);
  h.walk_speed = number(*speed, speed.at);
  // A speed of zero would never bring the walk to its end, so it is refused, while a wait of zero
  // is allowed.
  if (h.walk_speed < 0.1f || h.walk_speed > 3.0f) fail(speed.at, "must lie between 0.1 and 3 m/s");
  h.walk_wait = number(*wait, wait.at);
  if (h.walk_wait < 0.0f || h.walk_wait > 60.0f) fail(wait.at, "must lie between 0 and 60 seconds");
}

HumanPlan read_human(const json& v, const std::string& at, const engine::Vec3& room) {
  HumanPlan h;
  Place where, walk;
  read_object(v, at,
              {required(value("name", h.name, &name)), required(value("pose", h.pose, &pose_named)),
               required(kept("at", where)), value("turn", h.turn, &number), kept("walk", walk),
               value("look", h.look, &integer)});
  h.at = vec3(*where, where.at);
  check_inside(where.at, h.at, room);
  // The other poses return with their walk fields at zero, and a "walk" written beside them is an
  // error instead of being ignored.
  if (h.pose != Pose::Walking) {
    if (walk) fail(walk.at, "only a walking human walks");
    return h;
  }
  if (!walk) fail(at, "needs \"walk\"");
  read_walk(*walk, walk.at, h, room);
  return h;
}

void read_groups(const json& v, const std::string& at, RoomPlan& room) {
  std::array<Place, kGroupSizes.size()> lists;
  std::vector<platform::JsonMember> members;
  // The keys are the sizes as text: "2", "4" and "8". The members hold references into lists,
  // which stay valid because the array has a fixed size.
  for (std::size_t g = 0; g < kGroupSizes.size(); ++g)
    members.push_back(required(kept(std::to_string(kGroupSizes[g]), lists[g])));
  read_object(v, at, members);
  for (std::size_t g = 0; g < kGroupSizes.size(); ++g) {
    const std::string key = std::to_string(kGroupSizes[g]);
    const Place& list = lists[g];
    // The count must match exactly: "8" holds three lists, neither fewer nor more, of eight
    // indices each.
    if (array_size(*list, list.at) != kGroupCounts[g])
      fail(list.at, "must hold " + std::to_string(kGroupCounts[g]) + " groups of " + key);
    for (std::size_t i = 0; i < kGroupCounts[g]; ++i) {
      const json& group = (*list)[i];
      const std::string group_at = element(list.at, i);
      if (array_size(group, group_at) != static_cast<std::size_t>(kGroupSizes[g]))
        fail(group_at, "must hold " + key + " humans");
      std::vector<int> members_of_group;
      std::set<int> seen;
      for (std::size_t k = 0; k < group.size(); ++k) {
        const std::string m = element(group_at, k);
        const int index = integer(group[k], m);
        // The sign is tested first, as the cast would turn -1 into a huge index. The humans must
        // have been read already; with 10 of them, 0 to 9 pass.
        if (index < 0 || static_cast<std::size_t>(index) >= room.humans.size())
          fail(m, "names no human: the room has " + std::to_string(room.humans.size()) + " (0 to " +
                      std::to_string(room.humans.size() - 1) + ")");
        // The set starts afresh for each group, so a human may belong to several groups but only
        // once to each.
        if (!seen.insert(index).second) fail(m, "names a human twice in one group");
        members_of_group.push_back(index);
      }
      room.groups[g].push_back(std::move(members_of_group));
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
  // With an error_code this returns false instead of throwing, so a path that does not exist is
  // refused here too.
  if (!std::filesystem::is_regular_file(path, ec))
    throw ContentError(path, "/", "is not a regular file");
  // On failure file_size returns the largest value of its type, so a size that cannot be read is
  // refused by the same test.
  if (std::filesystem::file_size(path, ec) > 16u * 1024 * 1024)
    throw ContentError(path, "/", "is larger than 16 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, "/", "cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  // Only a read error sets badbit on the input. An empty file passes here and is refused by the
  // JSON parser instead.
  if (in.bad()) throw ContentError(path, "/", "cannot be read");
  return s.str();
}

// Runs a reader of the file, naming the file in what it finds wrong.
template <class Reader>
auto reported(const std::string& file, Reader read) {
  // Only Bad is translated here; other exceptions pass through unchanged. An empty pointer stands
  // for the whole document and is shown as "/".
  try {
    return read();
  } catch (const Bad& bad) {
    throw ContentError(file, bad.pointer.empty() ? "/" : bad.pointer, bad.problem);
  }
}

}  // namespace

// The base is built first, while the three strings are still whole; only then are they moved into
// the members.
ContentError::ContentError(std::string file, std::string place, std::string problem)
    : std::runtime_error(file + ": " + place + ": " + problem),
      file_(std::move(file)),
      place_(std::move(place)),
      problem_(std::move(problem)) {}

Catalog parse_catalog(const std::string& text, const std::string& file) {
  const json doc = parse_json(text, file);
  return reported(file, [&] {
    Place pieces;
    read_object(doc, "", {required(kept("pieces", pieces))});
    if (!fits(*pieces, JsonKind::Object)) fail(pieces.at, "must be an object");
    Catalog catalog;
    for (auto it = pieces->begin(); it != pieces->end(); ++it) {
      // The key serves both as the piece's name and as the last step of its place, as in
      // /pieces/sofa.
      const std::string at = platform::json_pointer(pieces.at, it.key());
      if (it.key().empty()) fail(at, "a piece needs a name");
      catalog.emplace(it.key(), read_piece(*it, at, it.key()));
    }
    return catalog;
  });
}

RoomPlan parse_room(const std::string& text, const std::string& file, const Catalog& catalog) {
  const json doc = parse_json(text, file);
  return reported(file, [&] {
    RoomPlan room;
    room.file = file;
    Place size, start, furniture, humans, groups, obstacles;
    read_object(
        doc, "",
        {required(value("name", room.name, &name)), required(value("picture", room.picture, &name)),
         required(kept("size", size)), required(value("floor", room.floor, &color)),
         required(value("walls", room.walls, &color)),
         required(value("ceiling", room.ceiling, &color)), required(kept("player_point", start)),
         kept("furniture", furniture), required(kept("humans", humans)),
         required(kept("groups", groups)), required(kept("obstacles", obstacles))});
    room.size = positive_vec3(*size, size.at);
    // The limits themselves pass, so the smallest room is 6 by 6 m and 2.4 m high.
    if (room.size.x < 6.0f || room.size.z < 6.0f || room.size.y < 2.4f)
      fail(size.at,
           "a room needs at least 6 m each way and 2.4 m of height, for the camera to fit");
    if (room.size.x > 40.0f || room.size.z > 40.0f || room.size.y > 10.0f)
      fail(size.at, "a room is at most 40 m each way and 10 m high");

    // The camera starts 1 m left of and 3 m behind the start point in world axes, and a little
    // behind that, whatever the turn of the room, so the point keeps that far from every wall.
    room.player_point = vec3(*start, start.at);
    check_inside(start.at, room.player_point, room.size);
    const float reach = std::hypot(1.0f, 3.0f - tuning::kCameraOffset.z) + 0.25f;
    // Measured as a circle about the room's middle, which no turn changes. In a room of 10 by 8 m
    // the point's distance from the middle plus the reach may come to 4 m, half the shorter side.
    if (std::hypot(room.player_point.x, room.player_point.z) + reach >
        std::min(room.size.x, room.size.z) * 0.5f)
      fail(start.at, "lies too close to a wall: the camera starts " + engine::format_float(reach) +
                         " m from it in a direction the room's turn decides");
    // In the lowest room allowed, 2.4 m high, this leaves heights from 0.5 to 1.6 m.
    if (room.player_point.y < 0.5f || room.player_point.y > room.size.y - 0.8f)
      fail(start.at, "must lie at least 0.5 m above the floor and 0.8 m below the ceiling");

    // Furniture is the one optional list: left out or empty, it gives a room without furniture.
    if (furniture) {
      const std::size_t n = array_size(*furniture, furniture.at);
      check_at_most(furniture.at, n, kMaxFurniture, "pieces of furniture");
      for (std::size_t i = 0; i < n; ++i)
        room.furniture.push_back(
            read_placed((*furniture)[i], element(furniture.at, i), catalog, room.size, false));
    }

    const std::size_t n = array_size(*humans, humans.at);
    if (n < 8) fail(humans.at, "a room needs at least 8 humans, for its groups of 8");
    check_at_most(humans.at, n, kMaxHumans, "humans");
    std::set<std::string> names;
    for (std::size_t i = 0; i < n; ++i) {
      room.humans.push_back(read_human((*humans)[i], element(humans.at, i), room.size));
      // insert reports false for a name already taken, so the place in the message is that of the
      // later human.
      if (!names.insert(room.humans.back().name).second)
        fail(platform::json_pointer(element(humans.at, i), "name"), "names two humans");
    }
    read_groups(*groups, groups.at, room);

    const std::size_t m = array_size(*obstacles, obstacles.at);
    if (m < kMinObstacles)
      fail(obstacles.at, "a room needs at least " + std::to_string(kMinObstacles) + " obstacles");
    check_at_most(obstacles.at, m, kMaxObstacles, "obstacles");
    for (std::size_t i = 0; i < m; ++i)
      room.obstacles.push_back(
          read_placed((*obstacles)[i], element(obstacles.at, i), catalog, room.size, true));
    return room;
  });
}

// The path is passed twice: once to read the file, once to name it in errors.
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
  // A failing increment sets ec and ends the loop, so the one check below covers both opening the
  // folder and walking it.
  for (fs::directory_iterator it(rooms_dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) throw ContentError(rooms_dir.string(), "/", "cannot be listed (" + ec.message() + ")");
  // directory_iterator promises no order, so sorting is what fixes each room's index. Names
  // compare as text: room10.json comes before room2.json.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw ContentError(rooms_dir.string(), "/", "holds no room (*.json)");
  for (const fs::path& f : files) set.rooms.push_back(load_room(f.string(), set.catalog));
  // A picture is made apart from its room (tools/sprites), so a missing one is no reason to refuse
  // the room: it is told, and the room plays as it is.
  for (const RoomPlan& room : set.rooms) {
    const fs::path picture = fs::path(dir) / "sprites" / (room.picture + ".png");
    // An error while looking goes to ec instead of being thrown, so a picture that cannot be
    // reached counts as missing.
    if (!fs::is_regular_file(picture, ec))
      engine::log_line(room.file + ": /picture: \"" + room.picture + "\" names no picture (" +
                       picture.string() + " is missing; tools/sprites makes it)");
  }
  return set;
}

std::string assets_dir() {
  std::string dir = engine::asset_folder();
  // Throwing here keeps callers from joining file names onto an empty folder, which would make
  // them relative to the working directory.
  if (dir.empty())
    throw ContentError("assets", "/",
                       "not found beside the program (install it, or set MOSQUITO_ASSETS_DIR)");
  return dir;
}

}  // namespace content
