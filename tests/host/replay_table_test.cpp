// Recordings made headless and in windows of several sizes, online and offline, each replayed on
// the other hosts through the game's own run (app/game_run.h): every replay writes the recorded
// run's lines and leaves its store. The windows are real desktop hosts on SDL's offscreen driver.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
#include "platform/settings.h"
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

constexpr Host kHeadless{"headless", false, 1280, 720};
const Host kHosts[] = {kHeadless,
                       {"window 1280x720", true, 1280, 720},
                       {"window 800x600", true, 800, 600},
                       {"window 640x360", true, 640, 360}};

struct Played {
  int status = -1;
  std::string lines;
  std::map<std::string, std::string> store;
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
  }
  for (const auto& [key, value] : rows) played.store[key] = text_of(value);
  return played;
}

struct Recorded {
  const char* name;
  Host host;
  bool online;
  std::uint64_t seed;
};

class ReplayTable : public ::testing::TestWithParam<Recorded> {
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

TEST_P(ReplayTable, EveryOtherHostReplaysTheSameLinesAndStore) {
  const Recorded& made = GetParam();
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

  for (const Host& host : kHosts) {
    if (std::string(host.name) == made.host.name) continue;
    SCOPED_TRACE(std::string("replayed on ") + host.name);
    app::Options replay;
    replay.replay_path = recording_;
    const Played again = play(host, replay);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.lines, original.lines);
    EXPECT_EQ(again.store, original.store);
  }
}

const Recorded kRecorded[] = {
    {"HeadlessOffline", kHeadless, false, 3},
    {"HeadlessOnline", kHeadless, true, 4},
    {"Window1280x720Offline", {"window 1280x720", true, 1280, 720}, false, 5},
    {"Window800x600Online", {"window 800x600", true, 800, 600}, true, 6},
    {"Window640x360Offline", {"window 640x360", true, 640, 360}, false, 7},
};

INSTANTIATE_TEST_SUITE_P(MadeOn, ReplayTable, ::testing::ValuesIn(kRecorded),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
