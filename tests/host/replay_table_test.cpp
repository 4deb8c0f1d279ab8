// Recordings made headless and in windows of several sizes, online and offline, each replayed on
// the other hosts through the game's own run (app/game_run.h): every replay writes the recorded
// run's lines and leaves its store. The windows are real desktop hosts on SDL's offscreen driver.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_run.h"
#include "app/options.h"
#include "desktop/offscreen_gl.h"
#include "engine/base/log.h"
#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"
#include "game/services/IDValueStorage.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/services/settings.h"
#include "support/game_statics.h"

namespace {

// Keeps every row the game writes, so two runs' whole stores can be compared.
class MemoryBackend : public engine::PrefBackend {
 public:
  explicit MemoryBackend(engine::PrefValues* rows) : rows_(rows) {}
  engine::PrefRows load() override { return {*rows_, {}}; }
  bool write(const std::vector<engine::PrefChange>& changes, std::string*) override {
    for (const engine::PrefChange& c : changes) {
      if (c.value)
        (*rows_)[c.key] = *c.value;
      else
        rows_->erase(c.key);
    }
    return true;
  }
  const std::string& location() const override { return location_; }

 private:
  engine::PrefValues* rows_;
  std::string location_ = "memory";
};

std::string text_of(const engine::PrefValue& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return "string " + *s;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "float %.9g", static_cast<double>(std::get<float>(v)));
  return buffer;
}

struct Host {
  const char* name;
  bool window;
  int width;
  int height;
};

constexpr Host kHeadless{"Headless", false, 1280, 720};
constexpr Host kWindow1280{"Window1280x720", true, 1280, 720};
constexpr Host kWindow800{"Window800x600", true, 800, 600};
constexpr Host kWindow640{"Window640x360", true, 640, 360};

struct Played {
  int status = -1;
  std::string lines;
  std::map<std::string, std::string> store;
  std::vector<std::string> log;
};

// One run of the game as main() runs it, on a fresh store.
Played play(const Host& host, app::Options options) {
  game_test::ResetGameStatics();
  platform::Settings settings;
  game::IDValueStorage::Fill(settings.package_id);
  const platform::AdSimulationResult ads = platform::parse_ad_simulation(nlohmann::json());
  options.headless = !host.window;
  options.width = host.width;
  options.height = host.height;
  std::optional<pilot::Recording> replay;
  if (!options.replay_path.empty()) {
    std::string error;
    replay = pilot::Recording::load(options.replay_path, &error);
    EXPECT_TRUE(replay) << error;
  }
  engine::PrefValues rows;
  Played played;
  {
    engine::PrefStore store(std::make_unique<MemoryBackend>(&rows));
    engine::LogCapture quiet;
    std::ostringstream lines;
    played.status =
        app::run_game(store, options, settings, *ads.simulation, std::move(replay), lines);
    store.save();
    played.lines = lines.str();
    played.log = quiet.lines();
  }
  for (const auto& [key, value] : rows) played.store[key] = text_of(value);
  return played;
}

struct Recorded {
  Host host;
  bool online;
  std::uint64_t seed;
};

// A recording and a host it was not made on: every recording replays headless or, when made
// headless, in a window, and in a window of another size; each pair is a test of its own, so the
// window runs, which take their time, run side by side.
struct Pair {
  Recorded made;
  Host replayed_on;
};

const Pair kPairs[] = {
    {{kHeadless, false, 3}, kWindow1280}, {{kHeadless, false, 3}, kWindow800},
    {{kHeadless, true, 4}, kWindow640},   {{kHeadless, true, 4}, kWindow1280},
    {{kWindow1280, false, 5}, kHeadless}, {{kWindow1280, false, 5}, kWindow640},
    {{kWindow800, true, 6}, kHeadless},   {{kWindow800, true, 6}, kWindow1280},
    {{kWindow640, false, 7}, kHeadless},  {{kWindow640, false, 7}, kWindow800},
};

class ReplayTable : public ::testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    const std::string why = offscreen_gl::unavailable_reason();
    if (!why.empty()) GTEST_SKIP() << why;
    offscreen_gl::use_offscreen_drivers();
  }
  void TearDown() override { std::filesystem::remove(recording_); }

  std::string recording_ = (std::filesystem::temp_directory_path() /
                            ("mosquito-replay-table-" + std::to_string(::getpid()) + ".rec"))
                               .string();
};

TEST_P(ReplayTable, ReplaysTheSameLinesAndStore) {
  const Recorded& made = GetParam().made;
  app::Options record;
  record.autoplay = 1;
  record.seed = made.seed;
  record.online = made.online;
  record.record_path = recording_;
  const Played original = play(made.host, record);
  ASSERT_EQ(original.status, 0);
  ASSERT_NE(original.lines.find("\"level\":1"), std::string::npos) << original.lines;
  std::string error;
  const std::optional<pilot::Recording> kept = pilot::Recording::load(recording_, &error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->online, made.online);
  EXPECT_EQ(kept->seed, made.seed);

  app::Options replay;
  replay.replay_path = recording_;
  const Played again = play(GetParam().replayed_on, replay);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.lines, original.lines);
  EXPECT_EQ(again.store, original.store);
}

INSTANTIATE_TEST_SUITE_P(MadeOn, ReplayTable, ::testing::ValuesIn(kPairs), [](const auto& info) {
  const Pair& p = info.param;
  return std::string(p.made.host.name) + (p.made.online ? "Online" : "Offline") + "ReplayedOn" +
         p.replayed_on.name;
});

// A headless run plays on the screen it is given, as a window of that size would.
TEST(HeadlessRun, PlaysOnTheScreenItIsGiven) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("mosquito-headless-size-" + std::to_string(::getpid()) + ".rec"))
                               .string();
  app::Options record;
  record.frames = 3;
  record.seed = 2;
  record.record_path = file;
  ASSERT_EQ(play({"Headless800x600", false, 800, 600}, record).status, 0);
  std::string error;
  const std::optional<pilot::Recording> kept = pilot::Recording::load(file, &error);
  std::filesystem::remove(file);
  ASSERT_TRUE(kept) << error;
  ASSERT_FALSE(kept->frames.empty());
  EXPECT_EQ(kept->frames.back().screen, (engine::Vec2{800.0f, 600.0f}));
  EXPECT_FLOAT_EQ(kept->frames.back().axis_scale, 1.2f);
}

// A recording of the first layout keeps neither frame rate nor reachability: it plays at 60 Hz and
// offline, as every replay did then, and says so.
TEST(ReplayOfTheFirstLayout, PlaysAtSixtyHertzOfflineAndSaysSo) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("mosquito-first-layout-" + std::to_string(::getpid()) + ".rec"))
                               .string();
  app::Options record;
  record.autoplay = 1;
  record.seed = 11;
  record.online = false;
  record.record_path = file;
  const Played original = play(kHeadless, record);
  ASSERT_EQ(original.status, 0);
  std::string error;
  std::optional<pilot::Recording> recording = pilot::Recording::load(file, &error);
  ASSERT_TRUE(recording) << error;
  // The same run written as the first layout wrote it: no "hz" or "online" line.
  {
    std::ifstream in(file);
    std::ostringstream kept;
    std::string line;
    std::getline(in, line);
    kept << "mosquito-recording 1\n";
    while (std::getline(in, line))
      if (line.rfind("hz ", 0) != 0 && line.rfind("online ", 0) != 0) kept << line << '\n';
    in.close();
    std::ofstream(file, std::ios::trunc) << kept.str();
  }
  app::Options replay;
  replay.replay_path = file;
  const Played again = play(kHeadless, replay);
  std::filesystem::remove(file);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.lines, original.lines);
  EXPECT_EQ(again.store, original.store);
  bool told = false;
  for (const std::string& line : again.log)
    told = told || line.find("recorded by an older version") != std::string::npos;
  EXPECT_TRUE(told);
}

}  // namespace
