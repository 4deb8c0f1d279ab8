// The room files: the game's own rooms hold what the levels need, and a malformed file is reported
// with its name, the place in it and what is wrong.

#include <gtest/gtest.h>

#include "engine/base/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/rooms/room_file.h"
#include "content/rooms/room_library.h"
#include "content/scenes/scenes.h"
#include "engine/scene/world.h"

namespace {

using nlohmann::json;

namespace fs = std::filesystem;

// Feeds rooms and catalogs to the parser as text and checks what is kept or where and why a
// ContentError is raised. Most refusals start from valid_room(), which is changed in one respect,
// dumped to text and parsed against catalog(); tables hold the changes and the expected places.
// Later tests read whole folders: the game's own assets, then a scratch copy in which files are
// added, broken or replaced. Places are JSON pointers, except where the text cannot be parsed at
// all.
const char* const kFile = "fixture.json";

// A small room that is valid: ten humans of every kind, their groups and six obstacles.
json valid_room() {
  // Tables below point into this room by index, so its order matters: poses repeat every four,
  // which makes H3 and H7 the walkers. The x values run from -2.0 for H0 to 2.5 for H9.
  json humans = json::array();
  const char* poses[] = {"standing", "sitting", "sleeping", "walking"};
  for (int i = 0; i < 10; ++i) {
    json h = {
        {"name", "H" + std::to_string(i)}, {"pose", poses[i % 4]}, {"at", {i * 0.5 - 2.0, 0, 1.0}}};
    if (i % 4 == 3) h["walk"] = {{"to", {1.0, 0, 1.0}}, {"speed", 0.5}, {"wait", 1.0}};
    humans.push_back(h);
  }
  json obstacles = json::array();
  // Six is the least a room may have, so erasing a single obstacle is enough to make the room
  // invalid.
  for (int i = 0; i < 6; ++i) obstacles.push_back({{"piece", "lamp"}, {"at", {i - 3.0, 3.0, 2.0}}});
  return {{"name", "Fixture"},
          {"picture", "room_fixture"},
          {"size", {10, 3, 10}},
          {"floor", "#808080"},
          {"walls", "#ffffff"},
          {"ceiling", "#ffffff"},
          {"player_point", {0, 1.4, 0}},
          {"furniture", {{{"piece", "table"}, {"at", {1, 0, 1}}}}},
          {"humans", humans},
          {"groups",
           {{"2", {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
            {"4", {{0, 1, 2, 3}, {4, 5, 6, 7}, {2, 3, 8, 9}, {0, 5, 6, 9}}},
            {"8", {{0, 1, 2, 3, 4, 5, 6, 7}, {2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 3, 5, 6, 7, 8, 9}}}}},
          {"obstacles", obstacles}};
}

// The two pieces differ on purpose: the lamp has a hit box and can be an obstacle, the table has
// none and can be furniture only. The lamp's box leaves out "trigger", so it also shows the
// default.
content::Catalog catalog() {
  return content::parse_catalog(R"({"pieces": {
      "table": {"parts": [{"shape": "box", "at": [0, 0.7, 0], "size": [1, 0.05, 1], "color": "#aa8866"}]},
      "lamp": {"hit": {"at": [0, -0.5, 0], "size": [0.4, 0.6, 0.4]},
               "parts": [{"shape": "cone", "at": [0, -0.5, 0], "size": [0.4, 0.3, 0.4], "color": "#ff8800"}]}}})",
                                "catalog.json");
}

struct BadRoom {
  const char* what;
  // Changes a valid room in place; the test parses it afterwards.
  std::function<void(json&)> spoil;
  const char* place;
  // A piece of the message, searched for anywhere in the problem text, while the place has to
  // match exactly.
  const char* problem;
};

// A missing member is reported at the object that lacks it, a bad value at the value itself. In
// the last row 4294967296 is 2 to the power 32: cut down to 32 bits it would become 0, which names
// a real human, so the group would pass if the index were narrowed before being checked.
const BadRoom kBadRooms[] = {
    {"a missing member", [](json& r) { r.erase("humans"); }, "/", "needs \"humans\""},
    {"a misspelt key", [](json& r) { r["humans"][0]["tunr"] = 90; }, "/humans/0/tunr",
     "is not a known key"},
    {"an unknown pose", [](json& r) { r["humans"][2]["pose"] = "lying"; }, "/humans/2/pose",
     "must be one of"},
    {"a human outside the room",
     [](json& r) {
       // 7 is less than the width of 10 and still outside: positions go below zero too, as H0 at x
       // -2 shows, so x is not measured from a wall.
       r["humans"][1]["at"] = {7, 0, 0};
     },
     "/humans/1/at", "outside the room"},
    {"a walk along z only",
     [](json& r) {
       // The target is a step from where the human stands, and this one has no x part.
       r["humans"][3]["walk"]["to"] = {0, 0, 2};
     },
     "/humans/3/walk/to", "both x and z"},
    {"a walk without a speed", [](json& r) { r["humans"][3]["walk"].erase("speed"); },
     "/humans/3/walk", "needs \"speed\""},
    {"a standing human that walks",
     [](json& r) { r["humans"][0]["walk"] = r["humans"][3]["walk"]; }, "/humans/0/walk",
     "only a walking human walks"},
    {"too few humans",
     [](json& r) {
       // Erased from the back, since erasing an element moves the later ones down. Seven humans
       // are left, one under the minimum, and the count is reported before the groups that still
       // name the missing ones.
       r["humans"].erase(9);
       r["humans"].erase(8);
       r["humans"].erase(7);
     },
     "/humans", "at least 8 humans"},
    {"a group naming no human", [](json& r) { r["groups"]["4"][1][2] = 12; }, "/groups/4/1/2",
     "names no human"},
    {"a group of the wrong size",
     [](json& r) {
       r["groups"]["2"][0] = {0, 1, 2};
     },
     "/groups/2/0", "must hold 2 humans"},
    {"a human twice in a group", [](json& r) { r["groups"]["8"][0][7] = 0; }, "/groups/8/0/7",
     "twice"},
    {"three groups of two", [](json& r) { r["groups"]["2"].erase(3); }, "/groups/2",
     "must hold 4 groups"},
    {"too few obstacles", [](json& r) { r["obstacles"].erase(0); }, "/obstacles",
     "at least 6 obstacles"},
    {"an obstacle with no hit box",
     [](json& r) {
       // The table has no hit box in the catalog and the obstacle brings none of its own, so there
       // is nothing to collide with.
       r["obstacles"][4] = {{"piece", "table"}, {"at", {0, 0, 0}}};
     },
     "/obstacles/4", "needs a \"hit\" box"},
    {"an unknown piece", [](json& r) { r["furniture"][0]["piece"] = "piano"; },
     "/furniture/0/piece", "names no piece"},
    {"a colour without #", [](json& r) { r["walls"] = "white"; }, "/walls", "#rrggbb"},
    {"a size with a zero",
     [](json& r) {
       r["size"] = {10, 0, 10};
     },
     "/size", "must hold three numbers above 0"},
    {"a size of two numbers",
     [](json& r) {
       r["size"] = {10, 3};
     },
     "/size", "three numbers"},
    {"a start point near a wall",
     [](json& r) {
       // H9 may stand at this same x of 2.5; the start point has to keep a larger distance from
       // the walls.
       r["player_point"] = {2.5, 1.4, 0};
     },
     "/player_point", "too close to a wall"},
    {"a group index past 32 bits", [](json& r) { r["groups"]["2"][0][0] = 4294967296LL; },
     "/groups/2/0/0", "reasonable size"},
};

class MalformedRoom : public testing::TestWithParam<BadRoom> {};

TEST_P(MalformedRoom, IsReportedWithTheFileThePlaceAndWhatIsWrong) {
  const BadRoom& bad = GetParam();
  json room = valid_room();
  // Proves the untouched room parses, so a refusal further down can come only from the change made
  // by spoil.
  ASSERT_NO_THROW(content::parse_room(room.dump(), kFile, catalog()));
  bad.spoil(room);
  try {
    content::parse_room(room.dump(), kFile, catalog());
    FAIL() << bad.what << " was accepted";
  } catch (const content::ContentError& e) {
    EXPECT_EQ(e.file(), kFile);
    EXPECT_EQ(e.place(), bad.place) << e.what();
    EXPECT_NE(e.problem().find(bad.problem), std::string::npos) << e.what();
    // The full message opens with file, place and then the problem, as in "fixture.json:
    // /humans/0/tunr: ".
    EXPECT_EQ(std::string(e.what()).find(std::string(kFile) + ": " + bad.place + ": "), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedRoom, testing::ValuesIn(kBadRooms));

// Each count a room may hold, at its limit and one past it.
struct CountLimit {
  const char* what;
  // Taken from the parser's own constants, so the cases follow when a limit is changed.
  std::size_t limit;
  // Makes the room hold n of the things.
  std::function<void(json&, std::size_t)> hold;
  // The list that grew too long, not the element that went over.
  const char* place;
};

// Parts with a shape, a size and a colour but no name or place, which the parser accepts.
json boxes(std::size_t n) {
  json parts = json::array();
  for (std::size_t i = 0; i < n; ++i)
    parts.push_back({{"shape", "box"}, {"size", {0.1, 0.1, 0.1}}, {"color", "#ffffff"}});
  return parts;
}

// Each row fills one list and leaves the rest of the room valid, so that the count is the one
// thing that can be refused.
const CountLimit kCountLimits[] = {
    {"furniture", content::kMaxFurniture,
     [](json& r, std::size_t n) {
       r["furniture"] = json::array();
       for (std::size_t i = 0; i < n; ++i)
         r["furniture"].push_back({{"piece", "table"}, {"at", {1, 0, 1}}});
     },
     "/furniture"},
    {"humans", content::kMaxHumans,
     [](json& r, std::size_t n) {
       // Adds to the ten humans instead of replacing them, because the groups name them by index.
       // Names go on from Extra10, and an n below 10 would change nothing.
       for (std::size_t i = r["humans"].size(); i < n; ++i)
         r["humans"].push_back(
             {{"name", "Extra" + std::to_string(i)}, {"pose", "standing"}, {"at", {0.5, 0, -2.0}}});
     },
     "/humans"},
    {"obstacles", content::kMaxObstacles,
     [](json& r, std::size_t n) {
       // Lamps, because an obstacle without a hit box would be refused for that reason before the
       // count could be tested.
       r["obstacles"] = json::array();
       for (std::size_t i = 0; i < n; ++i)
         r["obstacles"].push_back({{"piece", "lamp"}, {"at", {0, 3.0, 2.0}}});
     },
     "/obstacles"},
    {"parts of a piece", content::kMaxPartsPerPiece,
     [](json& r, std::size_t n) {
       // This furniture carries its parts inline where others name a catalog piece.
       r["furniture"][0] = {{"parts", boxes(n)}, {"at", {1, 0, 1}}};
     },
     "/furniture/0/parts"},
    // Nested parts count with their pivots: a pivot and its n - 1 parts.
    {"nested parts of a piece", content::kMaxPartsPerPiece,
     [](json& r, std::size_t n) {
       // At the limit L this makes one pivot and L - 1 boxes, L in all. One more box passes the
       // limit inside the inner list, so that list is the place reported.
       r["furniture"][0] = {{"parts", {{{"parts", boxes(n - 1)}}}}, {"at", {1, 0, 1}}};
     },
     "/furniture/0/parts/0/parts"},
};

class RoomCountLimit : public testing::TestWithParam<CountLimit> {};

TEST_P(RoomCountLimit, HoldsItsLimitAndRefusesOneMoreWithThePlace) {
  const CountLimit& c = GetParam();
  json room = valid_room();
  c.hold(room, c.limit);
  EXPECT_NO_THROW(content::parse_room(room.dump(), kFile, catalog())) << c.what;
  // Starts again from a fresh room, so the second filling does not build on what the first one
  // left.
  room = valid_room();
  c.hold(room, c.limit + 1);
  try {
    content::parse_room(room.dump(), kFile, catalog());
    FAIL() << c.limit + 1 << " " << c.what << " were accepted";
  } catch (const content::ContentError& e) {
    EXPECT_EQ(e.place(), c.place) << e.what();
    // The message has to state the limit itself, so whoever edits a room file learns how far to
    // cut.
    EXPECT_NE(e.problem().find("the most allowed is " + std::to_string(c.limit)), std::string::npos)
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomCountLimit, testing::ValuesIn(kCountLimits),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "parts
                           // of a piece" becomes "partsofapiece".
                           std::string name = info.param.what;
                           std::erase(name, ' ');
                           return name;
                         });

// Each bounded number of a room, on its bound (accepted) and just past it (refused at its place).
struct ValueBound {
  // Where the value is written in valid_room(); it may name a member that is not there yet.
  const char* pointer;
  json on_bound;
  json past_bound;
  const char* place;  // where the refusal is reported
};

// A bad coordinate is reported at the whole vector, so /size/2 is refused at /size, while a single
// number is refused at itself. The two rows for the walk's target accept 0.5 and -0.5 but refuse
// 0.499 and -0.499: the length of the step along an axis counts, not its sign. Human 3 is used
// because it is the first walker.
const ValueBound kValueBounds[] = {
    {"/humans/3/walk/speed", 0.1, 0.0999, "/humans/3/walk/speed"},
    {"/humans/3/walk/speed", 3.0, 3.001, "/humans/3/walk/speed"},
    {"/humans/3/walk/wait", 0.0, -0.001, "/humans/3/walk/wait"},
    {"/humans/3/walk/wait", 60.0, 60.001, "/humans/3/walk/wait"},
    {"/humans/3/walk/to/0", 0.5, 0.499, "/humans/3/walk/to"},
    {"/humans/3/walk/to/2", -0.5, -0.499, "/humans/3/walk/to"},
    {"/size/2", 40.0, 40.01, "/size"},
    {"/size/1", 10.0, 10.01, "/size"},
    {"/player_point/1", 0.5, 0.49, "/player_point"},
    {"/player_point/1", 2.2, 2.21, "/player_point"},
    {"/humans/0/look", 1000000, 1000001, "/humans/0/look"},
};

TEST(RoomFile, EachBoundedNumberHoldsOnItsBoundAndIsRefusedJustPastIt) {
  for (const ValueBound& b : kValueBounds) {
    SCOPED_TRACE(std::string(b.pointer) + " = " + b.past_bound.dump());
    json room = valid_room();
    // Indexing with a pointer creates a missing member, which is how "look" gets into human 0.
    room[json::json_pointer(b.pointer)] = b.on_bound;
    EXPECT_NO_THROW(content::parse_room(room.dump(), kFile, catalog()));
    // Overwrites the accepted value in the same room, so the two parses differ in this number
    // alone.
    room[json::json_pointer(b.pointer)] = b.past_bound;
    try {
      content::parse_room(room.dump(), kFile, catalog());
      // ADD_FAILURE does not leave the test as FAIL would, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const content::ContentError& e) {
      EXPECT_EQ(e.place(), b.place) << e.what();
    }
  }
}

TEST(RoomFile, AnObstacleKeepsItsHitBoxFromTheCatalogOrItsOwn) {
  json room = valid_room();
  // Obstacle 1 gets a box that differs from the lamp's in every member, and obstacle 0 is left
  // with the catalog's. Mixing up the two sources would show in any of the checks.
  room["obstacles"][1]["hit"] = {
      {"at", {0.1, 0.2, 0.3}}, {"size", {1.5, 0.25, 2.0}}, {"trigger", false}};
  const content::RoomPlan plan = content::parse_room(room.dump(), kFile, catalog());
  ASSERT_GE(plan.obstacles.size(), 2u);
  const content::HitBox& from_catalog = plan.obstacles[0].piece.hit;
  EXPECT_EQ(from_catalog.at, engine::Vec3(0.0f, -0.5f, 0.0f));
  EXPECT_EQ(from_catalog.size, engine::Vec3(0.4f, 0.6f, 0.4f));
  // The catalog text does not mention "trigger", so a hit box is a trigger unless it says
  // otherwise.
  EXPECT_TRUE(from_catalog.trigger);
  const content::HitBox& own = plan.obstacles[1].piece.hit;
  EXPECT_EQ(own.at, engine::Vec3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(own.size, engine::Vec3(1.5f, 0.25f, 2.0f));
  EXPECT_FALSE(own.trigger);
}

TEST(RoomFile, TextThatIsNoJsonIsReportedWithItsLineAndColumn) {
  // In the third line the 3 stands at column 16 and the second 10 at columns 18 and 19, with no
  // comma between them.
  const std::string text = "{\n  \"name\": \"Broken\",\n  \"size\": [10, 3 10]\n}\n";
  try {
    content::parse_room(text, kFile, catalog());
    FAIL() << "accepted";
  } catch (const content::ContentError& e) {
    // Where the parser gave up: the end of the number that should have been a comma.
    EXPECT_EQ(e.place(), "line 3, column 19");
    EXPECT_EQ(e.problem(), "is not valid JSON");
  }
}

TEST(RoomFile, ANumberTooLargeToReadIsReportedNotFatal) {
  // 1e999 is well-formed JSON but too large for a double. The JSON library reports that with
  // another exception type than a syntax error, so the parser has to turn both into a
  // ContentError.
  const std::string text = "{\"name\": \"Huge\", \"size\": [1e999, 3, 10]}";
  try {
    content::parse_room(text, kFile, catalog());
    FAIL() << "accepted";
  } catch (const content::ContentError& e) {
    EXPECT_EQ(e.file(), kFile);
    EXPECT_NE(e.problem().find("cannot be read as JSON"), std::string::npos) << e.what();
  }
}

TEST(RoomFile, ACatalogPivotWithAShapeIsRefused) {
  // The outer part has a shape of its own and parts under it. A part may be one or the other, and
  // the refusal names the outer part, not the child.
  const char* text =
      R"({"pieces": {"fan": {"parts": [{"shape": "box", "size": [1, 1, 1], "color": "#ffffff",
                       "parts": [{"shape": "box", "size": [1, 1, 1], "color": "#ffffff"}]}]}}})";
  try {
    content::parse_catalog(text, "catalog.json");
    FAIL() << "accepted";
  } catch (const content::ContentError& e) {
    EXPECT_EQ(e.place(), "/pieces/fan/parts/0");
    EXPECT_NE(e.problem().find("pivot"), std::string::npos);
  }
}

// The name becomes a file name in the models folder with .glb added, so anything with a slash, a
// leading dot or no characters is refused. Dots and dashes inside the name are fine, as in
// "lamp-2.v1".
TEST(RoomFile, ACatalogPieceNamesItsModelByAPlainFileNameOnly) {
  struct Case {
    // Kept as raw JSON, quotes included, so that the number 3 can be tried as well as strings.
    const char* model;  // JSON text of the member
    const char* kept;   // nullptr: refused
  };
  const Case cases[] = {
      {R"("bed_double")", "bed_double"},
      {R"("lamp-2.v1")", "lamp-2.v1"},
      {R"("../rooms/1_bedroom")", nullptr},
      {R"("sub/bed")", nullptr},
      {R"(".hidden")", nullptr},
      {R"("")", nullptr},
      {R"(3)", nullptr},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"pieces": {"bed": {"model": )") + c.model +
        R"(, "parts": [{"shape": "box", "size": [1, 1, 1], "color": "#ffffff"}]}}})";
    try {
      const content::Catalog catalog = content::parse_catalog(text, "catalog.json");
      // Catches a name that got through although the row expects a refusal; the check in the
      // handler below catches the reverse.
      ASSERT_NE(c.kept, nullptr) << c.model << " was accepted";
      EXPECT_EQ(catalog.at("bed").model, c.kept);
    } catch (const content::ContentError& e) {
      EXPECT_EQ(c.kept, nullptr) << e.what();
      EXPECT_EQ(e.place(), "/pieces/bed/model");
    }
  }
  // Leaving the member out is allowed and gives an empty model name, although writing "" in the
  // file is refused above.
  const content::Catalog plain = content::parse_catalog(
      R"({"pieces": {"bed": {"parts": [{"shape": "box", "size": [1, 1, 1], "color": "#fff000"}]}}})",
      "catalog.json");
  EXPECT_EQ(plain.at("bed").model, "");
}

// The game's rooms: each one holds what every level can ask of it.
TEST(GameRooms, EveryRoomHoldsHumansOfEveryKindTheirElevenGroupsAndSixObstacles) {
  // Reads the real assets, so a mistake in a shipped room file fails here with an exception that
  // names the file.
  const content::RoomSet set = content::load_room_set(content::assets_dir());
  ASSERT_GE(set.rooms.size(), 4u);
  std::set<std::string> pictures;
  for (const content::RoomPlan& room : set.rooms) {
    SCOPED_TRACE(room.file);
    pictures.insert(room.picture);
    // A set drops repeats, so a size of 4 means all four poses occur, however many humans share
    // one.
    std::set<content::Pose> kinds;
    for (const content::HumanPlan& h : room.humans) kinds.insert(h.pose);
    EXPECT_EQ(kinds.size(), 4u) << "standing, sitting, sleeping and walking";
    // Index g runs over the group sizes, and kGroupCounts holds at the same index how many groups
    // of that size a room needs: four of two, four of four and three of eight, eleven in all.
    for (std::size_t g = 0; g < content::kGroupSizes.size(); ++g) {
      ASSERT_EQ(room.groups[g].size(), content::kGroupCounts[g]);
      for (const auto& group : room.groups[g])
        EXPECT_EQ(group.size(), static_cast<std::size_t>(content::kGroupSizes[g]));
    }
    EXPECT_GE(room.obstacles.size(), content::kMinObstacles);
  }
  // Two rooms with the same picture would collapse into one entry and make the set smaller than
  // the room list.
  EXPECT_EQ(pictures.size(), set.rooms.size()) << "each room has a picture of its own";
}

// A scratch assets folder that starts with the real furniture catalog and one real room, to which
// tests add their own files. The process id in its name keeps test processes running side by side
// apart.
class AssetsFolder : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mosquito-rooms-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "rooms");
    // The copies are made while assets_dir() still gives the real folder; tests that redirect it
    // set the variable later, and TearDown unsets it again.
    fs::copy_file(fs::path(content::assets_dir()) / "furniture.json", dir_ / "furniture.json");
    fs::copy_file(fs::path(content::assets_dir()) / "rooms" / "1_bedroom.json",
                  dir_ / "rooms" / "1_bedroom.json");
  }
  void TearDown() override {
    ::unsetenv("MOSQUITO_ASSETS_DIR");
    fs::remove_all(dir_);
  }
  // Replaces a file that exists already and closes it before returning, so the next read sees the
  // whole text. The folder has to exist, since a stream does not create one.
  void write(const fs::path& relative, const std::string& text) {
    std::ofstream(dir_ / relative) << text;
  }
  fs::path dir_;
};

TEST_F(AssetsFolder, ABrokenRoomStopsTheScenesFromBeingRegistered) {
  // The text stops after the key, so it is not JSON. The good bedroom beside it does not save the
  // start: one broken file refuses the whole set.
  write("rooms/2_broken.json", "{\"name\": ");
  ::setenv("MOSQUITO_ASSETS_DIR", dir_.c_str(), 1);
  engine::World world;
  try {
    content::register_scenes(world);
    FAIL() << "registered";
  } catch (const content::ContentError& e) {
    // For rooms read from disk the error carries the full path, not the bare file name.
    EXPECT_EQ(e.file(), (dir_ / "rooms" / "2_broken.json").string());
  }
}

TEST_F(AssetsFolder, ARoomFileChangedAfterTheStartIsReadAgainAndABrokenOneIsRefused) {
  content::RoomLibrary library(dir_.string());
  // This first reading is what later calls are compared with. current() is asked again after each
  // write, without any reload call in between.
  ASSERT_EQ(library.current().rooms.size(), 1u);
  json extra = json::parse(std::ifstream(dir_ / "rooms" / "1_bedroom.json"));
  extra["name"] = "Guest room";
  write("rooms/2_guest.json", extra.dump());
  ASSERT_EQ(library.current().rooms.size(), 2u);
  EXPECT_EQ(library.current().rooms[1].name, "Guest room");
  // An empty array is valid JSON but no room, so the text parses and the refusal comes from
  // checking its content.
  write("rooms/2_guest.json", "[]");
  // Opened after the good readings, so what it holds comes from the broken change.
  engine::LogCapture log;
  ASSERT_NO_THROW(library.current());
  EXPECT_EQ(library.current().rooms.size(), 2u)
      << "a broken change mid-game keeps the rooms already loaded";
  // The name shows that the earlier guest room itself was kept, not just a room count of two.
  EXPECT_EQ(library.current().rooms[1].name, "Guest room");
  EXPECT_TRUE(log.contains("2_guest.json"));
}

TEST_F(AssetsFolder, AnUnknownPictureIsLoggedAndTheRoomStillLoads) {
  fs::create_directories(dir_ / "sprites");
  // An empty file is enough, because the check is whether a picture of that name exists, not
  // whether it can be decoded.
  write("sprites/room_bedroom.png", "");
  json other = json::parse(std::ifstream(dir_ / "rooms" / "1_bedroom.json"));
  // A wrong picture is milder than a malformed room: it is logged with file and place, and the
  // room keeps the name as written.
  other["picture"] = "room_nowhere";
  write("rooms/2_other.json", other.dump());
  engine::LogCapture log;
  const content::RoomSet set = content::load_room_set(dir_.string());
  ASSERT_EQ(set.rooms.size(), 2u);
  EXPECT_EQ(set.rooms[1].picture, "room_nowhere");
  EXPECT_TRUE(log.contains("2_other.json: /picture: \"room_nowhere\" names no picture"));
  EXPECT_FALSE(log.contains("room_bedroom")) << "a picture that is there is not reported";
}

TEST_F(AssetsFolder, RoomsComeInTheOrderOfTheirFileNamesWhateverTheFolderLists) {
  json room = json::parse(std::ifstream(dir_ / "rooms" / "1_bedroom.json"));
  // Written out of order so that the order of creation cannot pass for sorting. Digit and letter
  // go together, 2 with b up to 9 with i, which lets the loop below work out each name.
  const std::vector<std::string> names = {"9_i", "2_b", "7_g", "3_c", "8_h", "4_d", "6_f", "5_e"};
  for (const std::string& name : names) {
    // The room's name repeats its file name, so the loaded order can be read from the plans.
    room["name"] = name;
    write("rooms/" + name + ".json", room.dump());
  }
  const content::RoomSet set = content::load_room_set(dir_.string());
  ASSERT_EQ(set.rooms.size(), names.size() + 1);
  EXPECT_EQ(set.rooms[0].name,
            json::parse(std::ifstream(dir_ / "rooms" / "1_bedroom.json"))["name"]);
  // Index 0 is the bedroom from 1_bedroom.json, so index i holds file number i + 1: index 1 gives
  // "2_b" and index 8 gives "9_i".
  for (std::size_t i = 1; i < set.rooms.size(); ++i)
    EXPECT_EQ(set.rooms[i].name, std::to_string(i + 1) + "_" + static_cast<char>('a' + i));
}

TEST_F(AssetsFolder, SomethingThatIsNoRegularFileIsRefusedNotWaitedOn) {
  // A folder whose name ends in .json is picked up along with the room files, then refused for its
  // kind before anything is parsed.
  fs::create_directories(dir_ / "rooms" / "2_folder.json");
  ::setenv("MOSQUITO_ASSETS_DIR", dir_.c_str(), 1);
  engine::World world;
  try {
    content::register_scenes(world);
    FAIL() << "registered";
  } catch (const content::ContentError& e) {
    EXPECT_EQ(e.problem(), "is not a regular file");
  }
}

}  // namespace
