// Building the level scene, which every retry and every next level does, and the speed and memory
// of a headless pilot run of twelve tries, as `--autoplay 12` plays it (a store file on disk).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/scenes/game_scene.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "figures.h"
#include "game/core/GameOver.h"
#include "pilot/pilot.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "platform/headless/headless_device.h"

namespace {

// The process's peak resident memory so far, in MB (Linux).
double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

void BuildGameScene(benchmark::State& state) {
  engine::log_to_stderr(false);
  engine::World world;
  platform::HeadlessDevice device;
  world.provide<platform::Device>(&device);
  content::register_scenes(world);
  world.load_scene_now(content::kGameScene);
  bench::Samples samples(4096);
  // A build includes clearing the scene before it, as a retry does.
  for (auto _ : state) samples.time([&] { world.load_scene_now(content::kGameScene); });
  state.counters["nodes"] = static_cast<double>(world.node_count());
  bench::record("scene_build_ms", samples.median() / 1000.0, "ms");
  world.provide<platform::Device>(nullptr);
}
BENCHMARK(BuildGameScene)->UseRealTime()->MinTime(1.0);

// Last, so the peak it reads is the pilot's own and not an earlier benchmark's.
void PilotTwelveTries(benchmark::State& state) {
  namespace fs = std::filesystem;
  const std::string path = (bench::data_dir() / "pilot.sqlite3").string();
  auto remove_store = [&] {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix, ec);
  };
  for (auto _ : state) {
    engine::log_to_stderr(false);
    remove_store();
    std::string problem;
    std::unique_ptr<engine::PrefStore> store = platform::desktop::open_sqlite_store(path, &problem);
    if (!store) {
      state.SkipWithError(problem.c_str());
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    std::size_t tries = 0;
    {
      engine::World world;
      world.set_prefs(store.get());
      platform::HeadlessDevice device;
      world.provide<platform::Device>(&device);
      world.random().seed(1);
      content::register_scenes(world);
      world.load_scene_now(content::first_scene());
      std::ostringstream lines;
      pilot::Pilot pilot(world, 12, lines);
      while (!pilot.finished() && frames < 200000) {
        world.frame(engine::World::kHeadlessFrame);
        ++frames;
      }
      tries = pilot.reports().size();
      world.provide<platform::Device>(nullptr);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["tries"] = static_cast<double>(tries);
    if (wall > 0.0)
      bench::record("pilot_speed_x_realtime",
                    static_cast<double>(frames) * engine::World::kHeadlessFrame / wall, "x");
  }
  remove_store();
  bench::record("pilot_peak_rss_mb", peak_rss_mb(), "MB");
}
BENCHMARK(PilotTwelveTries)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv); }
