// Every entry of the game's random draws can come up, the last one included: a draw range one
// short (range(0, n - 1)) would never show it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/PPS.h"
#include "support/bite_scene.h"
#include "support/level_scene.h"

namespace {

using game::PPS;

// Upper limit of seeds for a test. The loops stop sooner, once as many different values have been
// seen as are expected.
constexpr std::uint64_t kSeeds = 80;

// The step drawn is not visible itself, so it is measured as the rise of the stored price across
// one SpeedUp call.
TEST(RandomDraws, EverySpeedUpPriceStepComesUp) {
  const std::vector<int> steps{10, 15, 20, 25};
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= kSeeds && seen.size() < steps.size(); ++seed) {
    engine::LogCapture quiet;
    bite_test::BiteScene scene;
    scene.world.random().seed(seed);
    // The steps have to be in the setup before Build is called.
    scene.setup.speed_steps = steps;
    scene.Build();
    scene.Frames(1);
    const int before = scene.world.prefs().get_int(PPS::SpeedUpCoin);
    scene.hub->SpeedUp();
    seen.insert(scene.world.prefs().get_int(PPS::SpeedUpCoin) - before);
  }
  EXPECT_EQ(seen, std::set<int>(steps.begin(), steps.end()));
}

// Which of a room's human groups is shown: "H<size>_<group>_<k>" names each human.
int shown_group(const level_scene::LevelScene& s) {
  const std::vector<engine::Node*> shown = level_scene::shown_nodes(s.rooms[0].population->node());
  // -1 is no valid group, so a room without shown humans makes the comparison of the sets fail.
  if (shown.empty()) return -1;
  const std::string& name = shown.front()->name();
  // The size is one digit, so the group starts at index 3. In "H8_10_2" the next underscore is at
  // 5, and 5 - 3 = 2 characters give 10.
  return std::stoi(name.substr(3, name.find('_', 3) - 3));
}

TEST(RandomDraws, EveryHumanGroupOfEachSizeComesUp) {
  struct Case {
    int level;  // levels 1 and 3 fix two and four humans; from 5 on the count list decides
    std::vector<int> total_human;
    std::set<int> groups;
  };
  // Group numbers run on across the sizes: 0 to 3 hold two humans, 4 to 7 four, and 8 to 10 eight.
  for (const Case& c :
       {Case{1, {2}, {0, 1, 2, 3}}, Case{3, {4}, {4, 5, 6, 7}}, Case{5, {8}, {8, 9, 10}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= kSeeds && seen.size() < c.groups.size(); ++seed) {
      engine::LogCapture quiet;
      engine::World world;
      world.random().seed(seed);
      world.prefs().set_int(PPS::LevelNumber, c.level);
      world.prefs().set_int(PPS::BloodBarCapecity, 8);
      level_scene::Options options;
      options.total_human = c.total_human;
      level_scene::LevelScene s = level_scene::build_population_scene(world, options);
      world.run_frames(1);
      seen.insert(shown_group(s));
    }
    EXPECT_EQ(seen, c.groups);
  }
}

TEST(RandomDraws, EveryRoomAngleComesUp) {
  const std::vector<float> angles{0.0f, 90.0f, 180.0f, 270.0f};
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= kSeeds && seen.size() < angles.size(); ++seed) {
    engine::LogCapture quiet;
    engine::World world;
    world.random().seed(seed);
    level_scene::Options options;
    options.env_angles = angles;
    level_scene::LevelScene s = level_scene::build_level_scene(world, options);
    world.run_frames(1);
    const engine::Vec3 f = s.rooms[0].node->forward();
    // 57.29578 turns radians into degrees, and rounding removes the small float error.
    const long heading = std::lround(std::atan2(f.x, f.z) * 57.29578f);
    // atan2 gives -90 for a room turned by 270. Adding 360 makes it 270, and the remainder brings
    // a plain 0 back from 360.
    seen.insert(static_cast<int>((heading + 360) % 360));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 90, 180, 270}));
}

}  // namespace
