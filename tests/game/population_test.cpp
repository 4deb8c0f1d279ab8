/*
 * Builds small scenes and checks the room population drawn for a level: how many humans and
 * obstacles are shown, how the blood capacity is split among the humans, and which body variant a
 * human wears. Seeds and prefs are set before the first frame, because the draws have been made by
 * the end of it. Results are then read from the active nodes, the script fields and the log.
 * Random outcomes are handled in two ways: by running many seeds and checking bounds or the values
 * seen, or by searching for a seed whose replayed draws have a wanted pattern.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "support/level_scene.h"

namespace {

using game::PPS;
using level_scene::shown_nodes;

// The size of the group a human was built in (its name is "H<size>_<group>_<k>").
int group_size(const engine::Node& human) { return human.name()[1] - '0'; }

// One level with the count lists handed to the scene and the outcomes allowed for it. An empty
// obstacle set means that no obstacle may be shown.
struct CountCase {
  int level;
  int scene_human_enable;
  std::vector<int> total_human;
  std::vector<int> total_obstacls;
  std::set<int> humans;     // the possible human counts
  std::set<int> obstacles;  // the possible requested obstacle counts
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the row in a
// failure message, so it has to stay in the same namespace as CountCase.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << "level " << c.level << ", scene count " << c.scene_human_enable;
}

class PopulationCounts : public ::testing::TestWithParam<CountCase> {};

// The drawn human count has to agree in four places: the allowed set, the humanEnable field, the
// icons in the target grid and the size in the shown humans' names.
TEST_P(PopulationCounts, TheLevelNumberDecidesTheHumansTheTargetIconsAndTheObstacles) {
  const CountCase c = GetParam();
  int most_shown = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    engine::World world;
    world.random().seed(seed);
    world.prefs().set_int(PPS::LevelNumber, c.level);
    world.prefs().set_int(PPS::BloodBarCapecity, 8);
    level_scene::Options options;
    options.total_human = c.total_human;
    options.total_obstacls = c.total_obstacls;
    // Many obstacles, so that most draws show exactly the requested number.
    options.obstacles_per_room = 40;
    // Declared outside the build callback because its pointers are needed after the first frame.
    level_scene::LevelScene s;
    world.build([&](engine::World& w) {
      s = level_scene::build_population_scene(w, options);
      // Set inside the build callback, so the scene's own count is in place before the first
      // frame. Levels of 0 and below must keep it; from level 1 on it is overwritten.
      s.rooms[0].population->humanEnable = c.scene_human_enable;
    });
    world.run_frames(1);
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(seed));

    const int humans = static_cast<int>(shown_nodes(s.rooms[0].population->node()).size());
    EXPECT_TRUE(c.humans.count(humans)) << humans << " humans";
    EXPECT_EQ(s.rooms[0].population->humanEnable, humans);
    EXPECT_EQ(static_cast<int>(shown_nodes(*s.target_grid).size()), humans);
    // Every shown human belongs to one group of that size.
    for (engine::Node* human : shown_nodes(s.rooms[0].population->node()))
      EXPECT_EQ(group_size(*human), humans);

    // Repeated draws can show fewer obstacles than requested, never more.
    const int obstacles = static_cast<int>(shown_nodes(s.rooms[0].obstacles->node()).size());
    // The set is ordered, so rbegin gives the largest allowed count. An empty set has no last
    // element to read, hence the separate zero.
    const int most = c.obstacles.empty() ? 0 : *c.obstacles.rbegin();
    EXPECT_LE(obstacles, most);
    if (most == 0) {
      EXPECT_EQ(obstacles, 0);
    } else {
      EXPECT_GE(obstacles, 1);
    }
    // A single seed may fall short through repeats, so the largest count is collected over the 12
    // seeds and compared after the loop.
    most_shown = std::max(most_shown, obstacles);
  }
  // Some seed draws no repeat and shows the largest count the level can ask for.
  EXPECT_EQ(most_shown, c.obstacles.empty() ? 0 : *c.obstacles.rbegin());
}

// Levels 1 to 4 ignore the lists: {8} and {5} are given, yet level 3 expects 4 humans and 3
// obstacles. From level 5 on the lists decide, so level 9 with {2, 4} and {1, 6} may show any of
// those values.
INSTANTIATE_TEST_SUITE_P(
    Levels, PopulationCounts,
    ::testing::Values(CountCase{1, 0, {8}, {5}, {2}, {2}}, CountCase{2, 0, {8}, {5}, {2}, {2}},
                      CountCase{3, 0, {8}, {5}, {4}, {3}}, CountCase{4, 0, {8}, {5}, {4}, {4}},
                      CountCase{5, 0, {8}, {5}, {8}, {5}},
                      CountCase{9, 0, {2, 4}, {1, 6}, {2, 4}, {1, 6}},
                      CountCase{30, 0, {4, 8}, {2}, {4, 8}, {2}},
                      // Level 0 and below keep the scene's count and show no obstacles.
                      CountCase{0, 0, {8}, {5}, {0}, {}}, CountCase{0, 4, {8}, {5}, {4}, {}},
                      CountCase{-2, 2, {8}, {5}, {2}, {}}));

// Uses the default count lists of the scene. Each value has to turn up in at least one of the 40
// seeds, and no other value may appear.
TEST(LevelPopulation, DrawsEveryEntryOfTheCountListsFromLevelFiveOn) {
  std::set<int> humans;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine::World world;
    world.random().seed(seed);
    world.prefs().set_int(PPS::LevelNumber, 7);
    world.prefs().set_int(PPS::BloodBarCapecity, 8);
    level_scene::LevelScene s = level_scene::build_population_scene(world);
    world.run_frames(1);
    humans.insert(s.rooms[0].population->humanEnable);
  }
  EXPECT_EQ(humans, (std::set<int>{2, 4, 8}));
}

// The share is the capacity divided by the number of shown humans without the remainder, and the
// sum is that share times the number of humans.
struct ShareCase {
  int level;
  int capacity;
  float share;
  float sum;  // of the shown humans' capacities
};

void PrintTo(const ShareCase& c, std::ostream* os) {
  *os << "level " << c.level << ", capacity " << c.capacity;
}

class CapacityShares : public ::testing::TestWithParam<ShareCase> {};

// Checks both sides of the split: active humans carry the share and a number, while inactive ones
// keep zero in both fields.
TEST_P(CapacityShares, TheSharesOfTheShownHumansAddUpToTheBarAndTheirNumbersArePositions) {
  const ShareCase c = GetParam();
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    engine::World world;
    world.random().seed(seed);
    world.prefs().set_int(PPS::LevelNumber, c.level);
    world.prefs().set_int(PPS::BloodBarCapecity, c.capacity);
    level_scene::Options options;
    // From level 5 on the count comes from this list, so the one entry fixes eight humans and
    // makes the share predictable: 40 / 8 = 5. Levels 1 to 4 do not use it.
    options.total_human = {8};
    // Has to exist before the scene is built and run, or the capacity message would be missed.
    engine::LogCapture log;
    level_scene::LevelScene s = level_scene::build_population_scene(world, options);
    world.run_frames(1);
    EXPECT_EQ(log.count("::::::::  capacity ::::    " + std::to_string(c.capacity)), 1u);

    float sum = 0.0f;
    for (engine::Node* human : s.rooms[0].population->node().children()) {
      auto* blood = human->get_component<game::HumanBloodCapacity>();
      if (human->active_self()) {
        // Exact comparison of floats works here because shares are small whole numbers, which a
        // float holds without rounding.
        EXPECT_EQ(blood->human_blood_capacity, c.share) << human->name();
        EXPECT_EQ(blood->totalBlood, c.share);
        // 1-based position among all 48 children, hidden ones included.
        EXPECT_EQ(blood->human_no, static_cast<int>(human->sibling_index()) + 1);
        sum += blood->human_blood_capacity;
      } else {
        EXPECT_EQ(blood->human_no, 0) << "a hidden human got a number";
        EXPECT_EQ(blood->human_blood_capacity, 0.0f);
      }
    }
    EXPECT_EQ(sum, c.sum);
  }
}

// For capacity 10 at level 3, four humans get 10 / 4 = 2 each, which sums to 8 and leaves 2
// unassigned. For capacity 7 at level 1, two humans get 3 each, so the sum is 6.
INSTANTIATE_TEST_SUITE_P(
    Capacities, CapacityShares,
    ::testing::Values(ShareCase{1, 8, 4.0f, 8.0f}, ShareCase{3, 16, 4.0f, 16.0f},
                      ShareCase{4, 24, 6.0f, 24.0f}, ShareCase{5, 8, 1.0f, 8.0f},
                      ShareCase{6, 40, 5.0f, 40.0f},
                      // A capacity that is no multiple of 8 is shared in whole units.
                      ShareCase{3, 10, 2.0f, 8.0f}, ShareCase{1, 7, 3.0f, 6.0f}));

TEST(LevelPopulation, HumanNumbersSkipTheHiddenChildrenBeforeTheShownGroup) {
  // With eight humans of the 2-groups ahead of the 4-groups, a level-3 group never starts at 1.
  engine::World world;
  // No seed is set, as the checks below hold for whichever 4-group is drawn.
  world.prefs().set_int(PPS::LevelNumber, 3);
  world.prefs().set_int(PPS::BloodBarCapecity, 8);
  level_scene::LevelScene s = level_scene::build_population_scene(world);
  world.run_frames(1);
  std::vector<int> numbers;
  for (engine::Node* human : shown_nodes(s.rooms[0].population->node()))
    numbers.push_back(human->get_component<game::HumanBloodCapacity>()->human_no);
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_GT(numbers.front(), 8);
  // The group's children are adjacent. The first 4-group holds positions 9 to 12, so last minus
  // first is 3.
  EXPECT_EQ(numbers.back() - numbers.front(), 3);
}

// Obstacles alone: the only draws of the world are the obstacle routine's.
struct ObstacleScene {
  engine::World world;
  game::RandomObstaclsScript* obstacles = nullptr;

  // Seed and level are set before the build. An empty total is passed on to build_obstacles as it
  // is; only the test that asks for too many gives a list.
  ObstacleScene(int level, int children, std::uint64_t seed, std::vector<int> total = {}) {
    world.random().seed(seed);
    world.prefs().set_int(PPS::LevelNumber, level);
    world.build([&](engine::World& w) {
      engine::Node& room = w.create_node("Room");
      obstacles = &level_scene::build_obstacles(w, room, children, total);
    });
    world.run_frames(1);
  }
  std::vector<std::string> names() const { return level_scene::shown_children(obstacles->node()); }
};

// Replays the first draws a world with this seed will make, without building the world. The
// forecast holds only while the obstacle routine draws with the same range from its first draw on;
// n itself is never drawn.
std::vector<int> draws(std::uint64_t seed, int n, int count) {
  engine::Random random(seed);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(random.range(0, n));
  return out;
}

TEST(LevelPopulation, RepeatedObstacleDrawsAADrawBBShowOnlyAAndB) {
  // The fifth draw would be the third obstacle C: lowering the total by the pass's count
  // (1) instead of all shown so far (2) at the second repeat would go on and show C.
  std::uint64_t seed = 0;
  std::vector<int> d;
  // Seed 0 marks "not found", so the search starts at 1 and stops at the first match. The upper
  // bound keeps it from running on if no seed fits.
  for (std::uint64_t s = 1; s < 100000 && seed == 0; ++s) {
    d = draws(s, 3, 5);
    // Two equal pairs of different values, then the remaining third value. With three obstacles,
    // 2, 2, 0, 0, 1 is such a sequence.
    if (d[0] == d[1] && d[2] == d[3] && d[0] != d[2] && d[4] != d[0] && d[4] != d[2]) seed = s;
  }
  ASSERT_NE(seed, 0u) << "no seed draws A, A, B, B, C";
  // Level 3 asks for 3: A shown, A again (3 - 1 = 2 left), B shown, B again (2 - 2 = 0): done.
  ObstacleScene scene(3, 3, seed);
  // The shown names come in child order, not in the order drawn, so the smaller index is expected
  // first.
  std::vector<std::string> expected{"Obstacle" + std::to_string(std::min(d[0], d[2])),
                                    "Obstacle" + std::to_string(std::max(d[0], d[2]))};
  EXPECT_EQ(scene.names(), expected);
}

TEST(LevelPopulation, ObstacleDrawsWithoutRepeatsShowExactlyTheRequestedNumber) {
  std::uint64_t seed = 0;
  for (std::uint64_t s = 1; s < 100000 && seed == 0; ++s) {
    const std::vector<int> d = draws(s, 6, 4);
    // A set drops duplicates, so size 4 means that the four draws all differ. Level 4 asks for
    // four obstacles, which leaves no draw to be lost to a repeat.
    if (std::set<int>(d.begin(), d.end()).size() == 4) seed = s;
  }
  ASSERT_NE(seed, 0u);
  EXPECT_EQ(ObstacleScene(4, 6, seed).names().size(), 4u);
}

TEST(LevelPopulation, RequestingMoreObstaclesThanThereAreStillEnds) {
  // Run apart under an alarm: a fault that stops lowering the total would draw for ever, and the
  // test must fail rather than hang.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process. If the alarm fires, the process dies by a signal instead of
  // exiting with 0, and the expectation fails.
  EXPECT_EXIT(
      {
        alarm(20);
        int wrong = 0;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
          // The list {9} counts from level 5 on, so nine obstacles are asked of a room that has
          // two.
          ObstacleScene scene(5, 2, seed, {9});
          const std::size_t n = scene.names().size();
          // The number of bad seeds becomes the exit code. It is at most 30, so it cannot wrap
          // round to 0.
          if (n < 1 || n > 2) ++wrong;
        }
        std::exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LevelPopulation, AnObstacleNodeWithoutChildrenShowsNothingAndSaysSo) {
  // Created before the scene, whose constructor already runs the frame that logs the message.
  engine::LogCapture log;
  ObstacleScene scene(3, 0, 1);
  EXPECT_TRUE(scene.names().empty());
  EXPECT_TRUE(log.contains("no obstacle to show"));
}

// Body variants.
struct BodyScene {
  engine::World world;
  engine::Node* human = nullptr;
  game::RandomBodyScript* body = nullptr;

  // The entries become children of the holder and are listed in Body in the same order, since
  // position decides which one is left out. No frame is run: the draw has happened once the build
  // is done.
  explicit BodyScene(const std::vector<std::string>& entries, std::uint64_t seed = 1) {
    world.random().seed(seed);
    world.build([&](engine::World& w) {
      human = &w.create_node("Human");
      engine::Node& holder = w.create_node("Body", human);
      body = &holder.add_component<game::RandomBodyScript>();
      for (const std::string& name : entries) body->Body.emplace_back(w.create_node(name, &holder));
    });
  }
  std::vector<std::string> names() const { return level_scene::shown_children(body->node()); }
};

// Of these entries only BodyA and BodyB may be drawn. Over 200 showings both have to turn up.
TEST(BodyVariants, EveryShowingDrawsOneVariantNeverTheLastEntryNorASkeleton) {
  BodyScene scene({"man-skeleton", "BodyA", "man-skeleton", "BodyB", "BodyLast"});
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::vector<std::string> names = scene.names();
    // Exactly one name also proves that the previous variant was hidden before the new one was
    // shown.
    ASSERT_EQ(names.size(), 1u);
    seen.insert(names[0]);
    // Hiding and showing the parent is what triggers a new draw.
    scene.human->set_active(false);
    scene.human->set_active(true);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"BodyA", "BodyB"}));
}

// The skeleton stands last here, so the initial draw picks BodyA or BodyB and the call has
// something to replace.
TEST(BodyVariants, TheSkeletonReplacesTheVariantOnceAndASecondCallChangesNothing) {
  BodyScene scene({"BodyA", "BodyB", "man-skeleton"});
  ASSERT_EQ(scene.names().size(), 1u);
  scene.body->SetSkeletonOnDeath();
  EXPECT_EQ(scene.names(), std::vector<std::string>{"man-skeleton"});
  scene.body->SetSkeletonOnDeath();
  EXPECT_EQ(scene.names(), std::vector<std::string>{"man-skeleton"});
}

// None of the lists leaves a candidate: the first is empty, the second holds only a last entry,
// and the third has a skeleton followed by the last entry.
TEST(BodyVariants, ABodyListWithNothingToDrawIsLoggedInsteadOfDrawingForever) {
  for (const std::vector<std::string>& entries :
       std::vector<std::vector<std::string>>{{}, {"BodyA"}, {"man-skeleton", "BodyLast"}}) {
    engine::LogCapture log;
    BodyScene scene(entries);
    EXPECT_TRUE(scene.names().empty());
    EXPECT_TRUE(log.contains("no body variant to draw"));
  }
}

// One world is kept for all ten starts and is seeded only once, so its generator moves on from
// load to load. Seeding before each load would repeat the same bodies.
TEST(BodyVariants, EveryStartOfTheGameSceneDrawsTheBodiesAnew) {
  engine::World world;
  world.register_scene("GameScene", [](engine::World& w) { level_scene::build_level_scene(w); });
  world.prefs().set_int(PPS::LevelNumber, 5);
  std::set<std::string> variants;
  for (int start = 0; start < 10; ++start) {
    world.load_scene_now("GameScene");
    world.run_frames(1);
    std::string level;
    for (engine::Node* human : shown_nodes(*world.find_active("Humans"))) {
      const std::vector<std::string> names = level_scene::shown_children(*human->child(0));
      ASSERT_EQ(names.size(), 1u) << human->name();
      // The variant names of all shown humans are joined into one string that stands for the whole
      // start.
      level += names[0];
    }
    variants.insert(level);
  }
  // Two starts may match by chance, so it is enough that the ten are not all alike.
  EXPECT_GT(variants.size(), 1u);
}

}  // namespace
