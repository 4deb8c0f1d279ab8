// The pilot: it wins every level it is given in every room, its lines agree with the level table
// and with the store it leaves, and a replay of its recording does the same again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "content/kit/tuning.h"
#include "engine/store/prefs.h"
#include "pilot/pilot.h"
#include "support/content_world.h"
#include "support/sanitizer_build.h"

namespace {

using content_test::GameWorld;

constexpr int kLevels = 8;

// Levels a room is played to. Under the sanitizers the first room plays all eight and the others
// their first four (the layouts of two and four humans), which keeps the run a quarter as long.
int levels_in(int room) { return test_support::kSanitizerBuild && room != 0 ? 4 : kLevels; }

// Runs until the pilot is done or the budget is spent.
void play(GameWorld& g, const pilot::Pilot& pilot, long budget) {
  for (long f = 0; f < budget && !pilot.finished(); ++f) g.world.run_frames(1);
}

// The human and obstacle counts the level table allows.
void expect_level_table(const pilot::TryReport& r) {
  SCOPED_TRACE(r.json());
  const int humans_at[] = {0, 2, 2, 4, 4};
  const int obstacles_at[] = {0, 2, 2, 3, 4};
  const auto& later_humans = content::tuning::kHumansFromLevel5;
  if (r.level <= 4)
    EXPECT_EQ(r.humans, humans_at[r.level]);
  else
    EXPECT_NE(std::find(later_humans.begin(), later_humans.end(), r.humans), later_humans.end());
  const int most = r.level <= 4 ? obstacles_at[r.level]
                                : *std::max_element(content::tuning::kObstaclesFromLevel5.begin(),
                                                    content::tuning::kObstaclesFromLevel5.end());
  EXPECT_LE(r.obstacles, most);
  EXPECT_GE(r.obstacles, 1);
}

class PilotInRoom : public testing::TestWithParam<int> {};

TEST_P(PilotInRoom, WinsEveryLevelFromOneToEightFromAFreshStore) {
  const int room = GetParam();
  GameWorld g(static_cast<std::uint64_t>(11 + room));
  engine::LogCapture quiet;
  g.world.prefs().set_int(game::PPS::EnvironmentNumber, room);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  const int levels = levels_in(room);
  pilot::Pilot pilot(g.world, levels, out);
  pilot.force_room(room);
  play(g, pilot, 60000);

  const auto& reports = pilot.reports();
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(levels)) << out.str();
  for (int i = 0; i < levels; ++i) {
    const pilot::TryReport& r = reports[static_cast<std::size_t>(i)];
    EXPECT_EQ(r.level, i + 1) << r.json();
    EXPECT_EQ(r.room, room) << r.json();
    EXPECT_EQ(r.result, "Good job !") << r.json();
    EXPECT_EQ(r.coins, 500 + 15 * (i + 1)) << r.json();
    expect_level_table(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, PilotInRoom, testing::Values(0, 1, 2, 3));

// What the store must say after the lines, by the rules of the result screen: a win pays 15 and
// moves the unlock counter, next raises the level and the multiplier, a win at counter 3 opens the
// next room.
// Six tries reach a room unlock (the win at counter 3) and a skin offer (counter 4).
TEST(Pilot, ItsTriesLeaveTheStoreAsTheirLinesSay) {
  GameWorld g(1);
  engine::LogCapture quiet;
  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  std::ostringstream out;
  pilot::Pilot pilot(g.world, 6, out);
  play(g, pilot, 60000);
  const auto& reports = pilot.reports();
  ASSERT_EQ(reports.size(), 6u) << out.str();

  std::istringstream lines(out.str());
  std::string line;
  std::size_t n = 0;
  for (; std::getline(lines, line); ++n) EXPECT_EQ(line, reports[n].json());
  EXPECT_EQ(n, reports.size());

  int level = 1, counter = 1, multiplier = 1, room = 0, wins = 0;
  const int rooms = 4;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const pilot::TryReport& r = reports[i];
    SCOPED_TRACE(r.json());
    EXPECT_EQ(r.level, level);
    EXPECT_EQ(r.room, room % rooms);
    expect_level_table(r);
    const bool won = r.result == "Good job !";
    EXPECT_TRUE(won || r.result == "You smashed !" || r.result == "Level failed !!");
    if (!won) continue;
    ++wins;
    EXPECT_EQ(r.coins, 500 + 15 * wins);
    if (counter == 3) room = room % rooms + 1;
    if (counter == 4) counter = 1;
    if (i + 1 == reports.size()) break;  // the pilot stops on the last result screen
    ++counter;
    ++level;
    ++multiplier;
  }
  const engine::PrefStore& prefs = g.world.prefs();
  EXPECT_EQ(prefs.get_int(game::PPS::TotalRewardCoin), reports.back().coins);
  EXPECT_EQ(prefs.get_int(game::PPS::LevelNumber), reports.back().level);
  EXPECT_EQ(prefs.get_int(game::PPS::BloodBarX), multiplier);
  EXPECT_EQ(prefs.get_int(game::PPS::BloodBarCapecity), 8 * multiplier);
  EXPECT_EQ(prefs.get_int(game::PPS::LevelCounter), counter);
  EXPECT_EQ(prefs.get_int(game::PPS::EnvironmentNumber), room);
}

TEST(Pilot, AReplayOfItsRecordingWritesTheSameLinesAndLeavesTheSameStore) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("mosquito-pilot-" + std::to_string(::getpid()) + ".rec"))
                               .string();
  std::string recorded_lines;
  std::vector<std::string> recorded_store;
  {
    GameWorld g(99);
    engine::LogCapture quiet;
    ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
    pilot::Recorder recorder(g.world, 5);
    std::ostringstream out;
    pilot::Pilot pilot(g.world, 3, out);
    play(g, pilot, 30000);
    ASSERT_TRUE(pilot.finished());
    std::string error;
    ASSERT_TRUE(recorder.save(file, &error)) << error;
    recorded_lines = out.str();
    recorded_store = content_test::store_dump(g.world.prefs());
  }
  GameWorld g(12345);
  engine::LogCapture quiet;
  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  std::string error;
  std::optional<pilot::Recording> recording = pilot::Recording::load(file, &error);
  ASSERT_TRUE(recording) << error;
  std::ostringstream out;
  pilot::Replayer replayer(g.world, std::move(*recording), out);
  while (!replayer.finished()) g.world.frame(replayer.next_frame_dt());
  std::filesystem::remove(file);
  EXPECT_EQ(out.str(), recorded_lines);
  EXPECT_EQ(content_test::store_dump(g.world.prefs()), recorded_store);
}

TEST(Pilot, AHeadlessReplayRunsOnTheScreenItsRecordingWasMadeOn) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("mosquito-screen-" + std::to_string(::getpid()) + ".rec"))
                               .string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("mosquito-recording 1\nseed 1\nframes 1\nf 0.0166 1920 1080 0.5 0\n", f);
    std::fclose(f);
  }
  std::string error;
  std::optional<pilot::Recording> recording = pilot::Recording::load(file, &error);
  std::filesystem::remove(file);
  ASSERT_TRUE(recording) << error;
  GameWorld g(1);
  engine::LogCapture quiet;
  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  ASSERT_NE(g.world.screen_size(), engine::Vec2(1920.0f, 1080.0f));
  std::ostringstream out;
  pilot::Replayer replayer(g.world, std::move(*recording), out);
  g.world.frame(replayer.next_frame_dt());
  EXPECT_EQ(g.world.screen_size(), engine::Vec2(1920.0f, 1080.0f));
  EXPECT_FLOAT_EQ(g.world.input().axis_scale(), 0.5f);
}

struct BadRecording {
  const char* text;
  const char* error;
};

const BadRecording kBadRecordings[] = {
    {"a movie\n", "line 1: is not a recording"},
    {"mosquito-recording 1\nseed x\n", "line 2: needs \"seed N\""},
    // The seed is checked as --seed is: plain digits within 64 bits, nothing after them.
    {"mosquito-recording 1\nseed -5\nframes 0\n", "line 2: needs \"seed N\""},
    {"mosquito-recording 1\nseed 18446744073709551616\nframes 0\n", "line 2: needs \"seed N\""},
    {"mosquito-recording 1\nseed 12abc\nframes 0\n", "line 2: needs \"seed N\""},
    {"mosquito-recording 1\nseed 1\nframes -1\n", "line 3: needs \"frames N\""},
    {"mosquito-recording 1\nseed 1\nframes 1\nf 0.0166 1280 720 0.84 1 640 360\n",
     "line 4: pointer sample 1"},
    {"mosquito-recording 1\nseed 1\nframes 1\nf 0.0166 1280 720 0.84 0 9\n",
     "line 4: has more than its samples"},
    {"mosquito-recording 1\nseed 1\nframes 1\nf 5 1280 720 0.84 0\n", "line 4: frame length"},
    {"mosquito-recording 1\nseed 1\nframes 2\nf 0.0166 1280 720 0.84 0\n",
     "holds 1 frames, the header says 2"},
    // The second layout keeps the frame rate and the reachability after the seed.
    {"mosquito-recording 0\nseed 1\nframes 0\n", "line 1: is not a recording"},
    {"mosquito-recording 3\nseed 1\nhz 60\nonline 0\nframes 0\n",
     "line 1: was recorded by a newer version of the game (layout 3"},
    {"mosquito-recording 2\nseed 1\nframes 0\n", "line 3: needs \"hz N\" with N from 10 to 1000"},
    {"mosquito-recording 2\nseed 1\nhz 9\nonline 0\nframes 0\n", "line 3: needs \"hz N\""},
    {"mosquito-recording 2\nseed 1\nhz 1001\nonline 0\nframes 0\n", "line 3: needs \"hz N\""},
    {"mosquito-recording 2\nseed 1\nhz 60\nonline 2\nframes 0\n",
     "line 4: needs \"online 0\" or \"online 1\""},
    {"mosquito-recording 2\nseed 1\nhz 60\nframes 0\n", "line 4: needs \"online 0\""},
    {"mosquito-recording 2\nseed 1\nhz 60\nonline 1\nframes x\n", "line 5: needs \"frames N\""},
    {"mosquito-recording 2\nseed 1\nhz 60\nonline 1\nframes 1\nf 2 1280 720 0.84 0\n",
     "line 6: frame length"},
};

class MalformedRecording : public testing::TestWithParam<BadRecording> {};

TEST_P(MalformedRecording, IsRefusedNamingTheFileAndTheLine) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("mosquito-bad-" + std::to_string(::getpid()) + ".rec"))
                               .string();
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(GetParam().text, f);
    std::fclose(f);
  }
  std::string error;
  EXPECT_FALSE(pilot::Recording::load(file, &error));
  std::filesystem::remove(file);
  EXPECT_EQ(error.find(file + ": "), 0u) << error;
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedRecording, testing::ValuesIn(kBadRecordings));

}  // namespace
