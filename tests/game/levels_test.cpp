#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "game/humans/HumanMoveScript.h"
#include "support/level_scene.h"

namespace {

using engine::Vec3;
using game::PPS;

// One physics step per frame, so each frame is one step of the walk.
void step(engine::World& world, int steps = 1) {
  for (int i = 0; i < steps; ++i) world.frame(engine::Time::kFixedDelta);
}

float heading(const engine::Node& node) { return std::fmod(node.local_euler().y + 360.0f, 360.0f); }

struct Walker {
  engine::Node* node = nullptr;
  game::HumanMoveScript* walk = nullptr;
};

Walker make_walker(engine::World& world, Vec3 move_by, float wait, float start_heading,
                   float a_to_b, float b_to_a) {
  Walker w;
  world.build([&](engine::World& wd) {
    w.node = &wd.create_node("Walker");
    w.node->set_position({1.0f, 0.0f, 2.0f});
    w.node->set_local_euler({0.0f, start_heading, 0.0f});
    w.walk = &w.node->add_component<game::HumanMoveScript>();
    w.walk->MoveBy = move_by;
    w.walk->time_to_wait = wait;
    w.walk->SpeedAndDirection = {0.0f, 0.0f, 1.0f};
    w.walk->AToB = a_to_b;
    w.walk->BToA = b_to_a;
  });
  return w;
}

// Initial heading 270 turned by 180 faces +x (towards B); heading 270 faces -x (towards A), and
// 270 turned by 180 faces B again.
TEST(WalkingHuman, WalksToBTurnsAtOnceWaitsWalksBackAndWaitsAtABeforeTurning) {
  engine::World world;
  engine::LogCapture log;
  // B differs from A in z as well, which must not matter.
  Walker w = make_walker(world, {4.0f, 0.0f, 3.0f}, 0.5f, 270.0f, 180.0f, 270.0f);
  const Vec3 a = w.node->position();

  // First wait: 0.5 s, about 25 steps, without moving or turning.
  step(world, 20);
  EXPECT_EQ(w.node->position(), a);
  EXPECT_NEAR(heading(*w.node), 270.0f, 1e-3f);

  // The leg to B: turned relative to the start heading (270 + 180, not 180), walking along +x.
  step(world, 10);
  EXPECT_NEAR(heading(*w.node), 90.0f, 1e-3f);
  EXPECT_GT(w.node->position().x, a.x);
  EXPECT_EQ(log.count("Rotate A to B  180"), 1u);

  // Walk until the heading flips: that step is the arrival at B.
  float before = w.node->position().x;
  int steps = 0;
  while (heading(*w.node) < 180.0f && steps < 400) {
    before = w.node->position().x;
    step(world);
    ++steps;
  }
  ASSERT_LT(steps, 400) << "never arrived at B";
  EXPECT_GE(before, a.x + 3.8f - 1e-3f);
  EXPECT_LT(before, a.x + 3.8f + 0.03f);
  // The arrival step already set the absolute heading back and moved one step towards A.
  EXPECT_NEAR(heading(*w.node), 270.0f, 1e-3f);
  EXPECT_NEAR(w.node->position().x, before - 0.02f, 1e-4f);
  EXPECT_NEAR(w.node->position().z, a.z, 1e-4f);

  // The wait at B.
  const Vec3 at_b = w.node->position();
  step(world, 20);
  EXPECT_EQ(w.node->position(), at_b);

  // Back to within 0.2 of A, then the whole wait at A with the heading unchanged.
  steps = 0;
  while (w.node->position().x > a.x + 0.2f + 1e-4f && steps < 400) {
    step(world);
    ++steps;
  }
  ASSERT_LT(steps, 400) << "never arrived at A";
  step(world, 2);  // the arrival step is one of these
  const Vec3 at_a = w.node->position();
  EXPECT_LE(std::abs(at_a.x - a.x), 0.2f + 1e-4f);
  step(world, 15);
  EXPECT_EQ(w.node->position(), at_a);
  EXPECT_NEAR(heading(*w.node), 270.0f, 1e-3f);
  EXPECT_EQ(log.count("Rotate A to B  180"), 1u);

  // Then the relative turn again: 270 + 180 faces B.
  step(world, 12);
  EXPECT_NEAR(heading(*w.node), 90.0f, 1e-3f);
  EXPECT_GT(w.node->position().x, at_a.x);
  EXPECT_EQ(log.count("Rotate A to B  180"), 2u);
}

TEST(WalkingHuman, SetsTheHeadingBackToAAbsolutelyWhateverItWas) {
  engine::World world;
  // Start heading 0 turned by 90 faces +x; BToA 270 is set as is (a relative turn would give 0).
  Walker w = make_walker(world, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 90.0f, 270.0f);
  int steps = 0;
  while (std::abs(heading(*w.node) - 270.0f) > 1e-2f && steps < 200) {
    step(world);
    ++steps;
  }
  ASSERT_LT(steps, 200);
  EXPECT_NEAR(w.node->local_euler().x, 0.0f, 1e-3f);
  EXPECT_NEAR(w.node->local_euler().z, 0.0f, 1e-3f);
}

TEST(WalkingHuman, ALegThatMissesItsEndInYNeverEnds) {
  engine::World world;
  // Walking along x never changes y, so B one unit higher is never within 0.2.
  Walker w = make_walker(world, {4.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 90.0f, 270.0f);
  step(world, 400);
  EXPECT_NEAR(heading(*w.node), 90.0f, 1e-3f);
  EXPECT_GT(w.node->position().x, 1.0f + 7.0f);
}

TEST(WalkingHuman, AWalkAlongZOnlyNeverStarts) {
  engine::World world;
  engine::LogCapture log;
  Walker w = make_walker(world, {0.0f, 0.0f, 5.0f}, 0.3f, 30.0f, 90.0f, 270.0f);
  const Vec3 a = w.node->position();
  step(world, 300);
  EXPECT_EQ(w.node->position(), a);
  EXPECT_NEAR(heading(*w.node), 30.0f, 1e-3f);
  EXPECT_FALSE(log.contains("Rotate A to B"));
}

TEST(WalkingHuman, AWaitOfZeroTurnsAndWalksAtOnceAndTheLegsFollowWithoutAWait) {
  engine::World world;
  // BToA 270 turned by AToB 180 faces B again, so the walk goes on and on.
  Walker w = make_walker(world, {1.0f, 0.0f, 0.0f}, 0.0f, 270.0f, 180.0f, 270.0f);
  const Vec3 a = w.node->position();
  step(world);
  EXPECT_NEAR(heading(*w.node), 90.0f, 1e-3f);
  EXPECT_NEAR(w.node->position().x, a.x + 0.02f, 1e-4f);
  // Only the step that arrives at A stands still; the next one walks on towards B.
  int still = 0;
  bool last_still = false;
  float furthest = a.x;
  for (int i = 0; i < 300; ++i) {
    const Vec3 before = w.node->position();
    step(world);
    const bool now_still = w.node->position() == before;
    ASSERT_FALSE(now_still && last_still) << "waited at step " << i;
    still += now_still ? 1 : 0;
    last_still = now_still;
    furthest = std::max(furthest, w.node->position().x);
  }
  EXPECT_GE(still, 2);
  EXPECT_GE(furthest, a.x + 0.8f);
}

TEST(WalkingHuman, WalksOneStepPerPhysicsStepWhateverTheFrameLength) {
  engine::World world;
  // Heading 0 turned by 90 faces +x.
  Walker w = make_walker(world, {4.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 90.0f, 270.0f);
  const Vec3 a = w.node->position();
  world.frame(0.01f);  // shorter than a physics step: the first frame, but no step
  EXPECT_EQ(w.node->position(), a);
  world.frame(0.09f);  // five physics steps of 0.02
  EXPECT_NEAR(w.node->position().x, a.x + 0.1f, 1e-4f);
}

TEST(WalkingHuman, PointAIsWhereTheHumanStandsAtItsFirstFrame) {
  engine::World world;
  Walker w = make_walker(world, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 90.0f, 270.0f);
  // Placed after it became active, before its first frame: A and B follow it.
  w.node->set_position({10.0f, 0.0f, 2.0f});
  int steps = 0;
  while (std::abs(heading(*w.node) - 270.0f) > 1e-2f && steps < 200) {
    step(world);
    ++steps;
  }
  ASSERT_LT(steps, 200) << "never arrived at B";
  EXPECT_NEAR(w.node->position().x, 10.8f, 0.03f);
}

// The level environment.

class LevelEnvironment : public ::testing::Test {
 protected:
  engine::World world;
  engine::PrefStore& prefs = world.prefs();
};

TEST_F(LevelEnvironment, AFreshInstallWritesTheFirstRunProgressAndShowsRoomZero) {
  level_scene::LevelScene s = level_scene::build_level_scene(world);
  world.run_frames(1);
  EXPECT_EQ(prefs.get_int("start"), 1);
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), 500);
  EXPECT_EQ(prefs.get_int(PPS::LevelNumber), 1);
  EXPECT_EQ(prefs.get_int(PPS::LevelCounter), 1);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarX), 1);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), 8);
  EXPECT_EQ(prefs.get_int(PPS::EnvironmentNumber), 0);
  EXPECT_EQ(s.txt_level->text, "Level : 1");
  EXPECT_EQ(level_scene::shown_children(*s.env_parent), std::vector<std::string>{"Room0"});
  EXPECT_FALSE(prefs.has_unsaved_changes());
}

TEST_F(LevelEnvironment, TheFirstRunWritesDoNotDependOnWhichWriterActivatesFirst) {
  const level_scene::SoundAt orders[] = {level_scene::SoundAt::BeforeHub,
                                         level_scene::SoundAt::AfterHub,
                                         level_scene::SoundAt::AfterLevel};
  for (auto order : orders) {
    engine::World fresh;
    level_scene::Options options;
    options.sound_at = order;
    level_scene::build_level_scene(fresh, options);
    fresh.run_frames(1);
    auto& p = fresh.prefs();
    SCOPED_TRACE(order == level_scene::SoundAt::BeforeHub  ? "sound manager before the hub"
                 : order == level_scene::SoundAt::AfterHub ? "sound manager after the hub"
                                                           : "sound manager after the level");
    EXPECT_EQ(p.get_int(PPS::TotalRewardCoin), 500);
    EXPECT_EQ(p.get_int(PPS::LevelNumber), 1);
    EXPECT_EQ(p.get_int(PPS::BloodBarCapecity), 8);
    EXPECT_EQ(p.get_int(PPS::SpeedUpCoin), 20);
    EXPECT_EQ(p.get_int(PPS::SpeedUpLevel), 1);
    EXPECT_EQ(p.get_float(PPS::SoundHandleVal), 1.0f);
    EXPECT_EQ(p.get_int(PPS::EnvironmentNumber), 0);
  }
}

TEST_F(LevelEnvironment, ASecondStartGrantsNoCoinsAndRecomputesTheCapacityFromTheMultiplier) {
  world.register_scene("GameScene", [](engine::World& w) { level_scene::build_level_scene(w); });
  world.load_scene_now("GameScene");
  world.run_frames(1);
  prefs.set_int(PPS::TotalRewardCoin, 123);
  prefs.set_int(PPS::BloodBarX, 3);
  prefs.set_int(PPS::BloodBarCapecity, 5);
  prefs.save();

  world.load_scene_now("GameScene");
  world.run_frames(1);
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), 123);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), 24);
}

// "start" that does not read as 1: absent, or damaged into another kind or value. With progress in
// the store the flag is repaired and the balance kept; on a store without progress it is a first
// run, and the balance is then written, not added to.
TEST_F(LevelEnvironment, AFirstRunFlagThatDoesNotReadIsRepairedWhereverTheStoreHoldsProgress) {
  const std::pair<const char*, void (*)(engine::PrefStore&)> flags[] = {
      {"absent", [](engine::PrefStore& p) { p.delete_key("start"); }},
      {"zero", [](engine::PrefStore& p) { p.set_int("start", 0); }},
      {"text", [](engine::PrefStore& p) { p.set_string("start", "1"); }},
      {"real", [](engine::PrefStore& p) { p.set_float("start", 1.0f); }},
  };
  const std::string* progress[] = {&PPS::LevelNumber, &PPS::LevelCounter, &PPS::TotalRewardCoin,
                                   &PPS::BloodBarX, &PPS::MosquitoSkin};
  for (const auto& [flag, damage] : flags) {
    for (const std::string* key : progress) {
      SCOPED_TRACE(std::string("start ") + flag + ", progress in " + *key);
      engine::World w;
      w.register_scene("GameScene", [](engine::World& x) { level_scene::build_level_scene(x); });
      engine::PrefStore& p = w.prefs();
      p.set_int(*key, 1);
      if (*key != PPS::TotalRewardCoin) p.set_int(PPS::TotalRewardCoin, 9999);
      damage(p);
      p.save();
      w.load_scene_now("GameScene");
      w.run_frames(1);
      EXPECT_EQ(p.get_int("start"), 1);
      EXPECT_EQ(p.get_int(PPS::TotalRewardCoin), *key == PPS::TotalRewardCoin ? 1 : 9999);
    }
    SCOPED_TRACE(std::string("start ") + flag + " in a store without progress but its room");
    engine::World w;
    w.register_scene("GameScene", [](engine::World& x) { level_scene::build_level_scene(x); });
    engine::PrefStore& p = w.prefs();
    p.set_int(PPS::EnvironmentNumber, 2);
    damage(p);
    p.save();
    w.load_scene_now("GameScene");
    w.run_frames(1);
    EXPECT_EQ(p.get_int("start"), 1);
    EXPECT_EQ(p.get_int(PPS::TotalRewardCoin), 500);
  }
}

struct RoomCase {
  int stored;
  int shown;
  int stored_after;
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << "stored room " << c.stored; }

class RoomIndex : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomIndex, ShowsExactlyTheStoredRoomAndWrapsPastTheLastToZero) {
  const RoomCase c = GetParam();
  for (bool rooms_active : {false, true}) {
    engine::World world;
    world.prefs().set_int(PPS::EnvironmentNumber, c.stored);
    level_scene::Options options;
    options.rooms = 3;
    options.rooms_active = rooms_active;
    level_scene::LevelScene s = level_scene::build_level_scene(world, options);
    world.run_frames(1);
    SCOPED_TRACE(rooms_active ? "rooms shown before" : "rooms hidden before");
    EXPECT_EQ(level_scene::shown_children(*s.env_parent),
              std::vector<std::string>{"Room" + std::to_string(c.shown)});
    EXPECT_EQ(world.prefs().get_int(PPS::EnvironmentNumber), c.stored_after);
    // Only the shown room's population ran: hidden rooms show no humans.
    for (int r = 0; r < 3; ++r) {
      if (r != c.shown) {
        EXPECT_FALSE(s.rooms[static_cast<std::size_t>(r)].population->node().active_in_hierarchy());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomIndex,
                         ::testing::Values(RoomCase{0, 0, 0}, RoomCase{2, 2, 2}, RoomCase{3, 0, 0},
                                           RoomCase{7, 0, 0}, RoomCase{-1, 0, 0}));

TEST_F(LevelEnvironment, PlacesTheMosquitoAtTheTurnedStartPointAndTheCameraParentBesideIt) {
  prefs.set_int(PPS::EnvironmentNumber, 1);
  level_scene::Options options;
  options.env_angles = {90.0f};
  level_scene::LevelScene s = level_scene::build_level_scene(world, options);
  world.run_frames(1);

  engine::Node& room = *s.rooms[1].node;
  EXPECT_NEAR(room.local_euler().y, 90.0f, 1e-3f);
  // Room 1 sits at x 30; its point (2, 1, -4) turned by 90 degrees lies at (-4, 1, -2) from it.
  const Vec3 p = s.rooms[1].player_point->position();
  EXPECT_NEAR(p.x, 26.0f, 1e-4f);
  EXPECT_NEAR(p.y, 1.0f, 1e-4f);
  EXPECT_NEAR(p.z, -2.0f, 1e-4f);
  const Vec3 mosquito = s.player->position();
  EXPECT_NEAR(glm::distance(mosquito, p), 0.0f, 1e-4f);
  const Vec3 camera = s.camera_parent->position();
  EXPECT_NEAR(camera.x, p.x - 1.0f, 1e-4f);
  EXPECT_NEAR(camera.y, p.y, 1e-4f);
  EXPECT_NEAR(camera.z, p.z - 3.0f, 1e-4f);
}

TEST_F(LevelEnvironment, EveryLevelTurnsItsRoomByTheOnlyAngleThereIs) {
  level_scene::Options options;
  options.env_angles = {45.0f};
  world.register_scene("GameScene",
                       [options](engine::World& w) { level_scene::build_level_scene(w, options); });
  for (int start = 0; start < 3; ++start) {
    world.random().seed(static_cast<std::uint64_t>(start) + 11);
    world.load_scene_now("GameScene");
    world.run_frames(1);
    engine::Node* room = world.find_active("Room0");
    ASSERT_NE(room, nullptr);
    EXPECT_NEAR(room->local_euler().y, 45.0f, 1e-3f);
  }
}

TEST_F(LevelEnvironment, AnEmptyAngleListIsLoggedAndTheRoomIsStillShown) {
  engine::LogCapture log;
  level_scene::Options options;
  options.env_angles = {};
  level_scene::LevelScene s = level_scene::build_level_scene(world, options);
  world.run_frames(1);
  EXPECT_TRUE(log.contains("no room angle"));
  EXPECT_EQ(level_scene::shown_children(*s.env_parent), std::vector<std::string>{"Room0"});
  EXPECT_NEAR(glm::distance(s.player->position(), s.rooms[0].player_point->position()), 0.0f,
              1e-4f);
}

// One load of the game scene, built as the real one is.

TEST(GameSceneLoad,
     TheLevelWritesComeBeforeThePopulationReadsThemAndBeforeTheBiteLogicCopiesTheCapacity) {
  engine::World world;
  auto& prefs = world.prefs();
  // Level 3 with multiplier 2: the capacity must become 16, whatever a previous run left there.
  prefs.set_int("start", 1);
  prefs.set_int(PPS::TotalRewardCoin, 300);
  prefs.set_int(PPS::LevelNumber, 3);
  prefs.set_int(PPS::LevelCounter, 3);
  prefs.set_int(PPS::BloodBarX, 2);
  prefs.set_int(PPS::BloodBarCapecity, 99);
  prefs.set_int(PPS::EnvironmentNumber, 1);
  engine::LogCapture log;
  level_scene::LevelScene s = level_scene::build_level_scene(world);
  world.run_frames(1);

  EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), 16);
  // The population ran once, for the shown room only, after the capacity was written.
  EXPECT_EQ(log.count("::::::::  capacity ::::    16"), 1u);
  EXPECT_FALSE(log.contains("::::::::  capacity ::::    99"));
  EXPECT_EQ(prefs.get_int(PPS::TotalRewardCoin), 300);
  EXPECT_EQ(game::AllObjectInstance::instance.get(), s.hub);

  const std::vector<engine::Node*> humans = level_scene::shown_nodes(s.rooms[1].population->node());
  ASSERT_EQ(humans.size(), 4u);
  for (engine::Node* human : humans) {
    auto* blood = human->get_component<game::HumanBloodCapacity>();
    EXPECT_EQ(blood->human_blood_capacity, 4.0f) << human->name();
    // The human's own first frame came after its capacity was set.
    EXPECT_EQ(blood->totalBlood, 4.0f) << human->name();
    EXPECT_EQ(blood->human_no, static_cast<int>(human->sibling_index()) + 1);
  }
  EXPECT_EQ(level_scene::shown_children(*s.target_grid).size(), 4u);
  EXPECT_EQ(s.hub->shown_targets(), 4u);
  const std::size_t obstacles = level_scene::shown_children(s.rooms[1].obstacles->node()).size();
  EXPECT_GE(obstacles, 1u);
  EXPECT_LE(obstacles, 3u);
  EXPECT_FALSE(s.rooms[0].population->node().active_in_hierarchy());

  // The mosquito waits, hidden, at the start point until the start tap; then the bite logic
  // copies this level's capacity.
  EXPECT_FALSE(s.player->active_self());
  s.input->Tap();
  world.run_frames(1);
  EXPECT_EQ(s.hub->BloodBar->max, 16.0f);
}

// What a seeded load draws: the room's angle, the humans, the obstacles and every body variant.
std::string level_fingerprint(engine::World& world) {
  std::string out;
  for (engine::Node* room : world.find_active("Env_Parent")->children()) {
    if (!room->active_self()) continue;
    out += room->name() + "@" + engine::format_float(std::round(room->local_euler().y)) + ";";
    for (engine::Node* human : room->find_child("Humans")->children()) {
      if (!human->active_self()) continue;
      out += human->name() + ":";
      for (const std::string& body : level_scene::shown_children(*human->child(0))) out += body;
      out += ",";
    }
    for (const std::string& obstacle : level_scene::shown_children(*room->find_child("Obstacles")))
      out += obstacle + " ";
  }
  return out;
}

TEST(GameSceneLoad, ASeededLoadBuildsTheSameLevelTwiceInARow) {
  engine::World world;
  world.prefs().set_int(PPS::LevelNumber, 6);
  world.register_scene("GameScene", [](engine::World& w) { level_scene::build_level_scene(w); });

  std::vector<std::string> levels;
  for (std::uint64_t seed : {7u, 7u, 8u, 9u, 10u}) {
    world.random().seed(seed);
    world.load_scene_now("GameScene");
    world.run_frames(1);
    levels.push_back(level_fingerprint(world));
  }
  EXPECT_EQ(levels[0], levels[1]);
  EXPECT_FALSE(levels[0].empty());
  // Other seeds draw other levels.
  const bool any_other = levels[2] != levels[0] || levels[3] != levels[0] || levels[4] != levels[0];
  EXPECT_TRUE(any_other);
}

}  // namespace
