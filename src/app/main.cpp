// The game executable: parses the command line, opens the preference store, builds the world and
// runs it headless or in the desktop window.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_features.h"
#include "app/services.h"
#include "app/store_lock.h"
#include "content/rooms/room_file.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/store/sqlite_backend.h"
#include "game/services/IDValueStorage.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/adsim/simulated_ad_services.h"
#include "platform/headless/headless_device.h"
#include "platform/settings.h"

#if MOSQUITO_HAS_DESKTOP
#include "desktop/window/desktop_host.h"
#endif

namespace {

constexpr int kUsageError = 2;

int usage_error(const std::string& line) {
  std::cerr << line << '\n';
  return kUsageError;
}

// The store and the lock that keeps a second copy of the game off it while this one runs.
struct OpenedStore {
  std::unique_ptr<app::StoreLock> lock;
  std::unique_ptr<engine::PrefStore> store;
};

OpenedStore open_store(const app::Options& options, std::string* problem) {
  const std::string& path = options.prefs_path;
  if (options.default_prefs_path) {
    // Only the default place is ours to create; a chosen path must already have its directory.
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      *problem = "mosquito: cannot use the preference store " + dir.string() +
                 ": cannot create the directory (" + ec.message() + ")";
      return {};
    }
  }
  // Checked before the lock file is made beside it, which must not appear in /dev or a folder
  // that is not there.
  if (std::string reason = engine::SqlitePrefBackend::unusable_reason(path); !reason.empty()) {
    *problem = "mosquito: cannot use the preference store " + path + ": " + reason;
    return {};
  }
  OpenedStore opened;
  opened.lock = app::StoreLock::take(path, problem);
  if (!opened.lock) {
    *problem = "mosquito: " + *problem;
    return {};
  }
  opened.store = engine::open_sqlite_store(path, problem);
  if (!opened.store) {
    *problem = "mosquito: cannot use the preference store " + *problem;
    return {};
  }
  return opened;
}

int run_headless(engine::World& world, const app::Options& options,
                 const platform::Settings& settings) {
  platform::HeadlessDevice device;
  device.package = settings.package_id;
  device.reach = options.online.value_or(false) ? platform::Reachability::ViaLocalArea
                                                : platform::Reachability::NotReachable;
  world.provide<platform::Device>(&device);
  world.load_scene_now(content::first_scene());
  const app::RunFeatures features = app::attach_run_features(world, options);
  // Without a frame count the run lasts as long as the pilot or the replay says it does.
  const int limit = options.frames.value_or(-1);
  const float frame_length = 1.0f / static_cast<float>(options.hz);
  for (int frame = 0; limit < 0 || frame < limit; ++frame) {
    if (limit < 0 && (!features.finished || features.finished())) break;
    world.frame(features.frame_dt ? features.frame_dt() : frame_length);
    if (limit >= 0 && features.finished && features.finished()) break;
  }
  const int status = features.finish ? features.finish() : 0;
  world.provide<platform::Device>(nullptr);
  return status;
}

int run_windowed(engine::World& world, const app::Options& options,
                 const platform::Settings& settings) {
#if MOSQUITO_HAS_DESKTOP
  // The host provides its device and audio before its first frame, and the scene is built at the
  // end of that frame, so no component becomes active without them.
  world.load_scene(content::first_scene());
  const app::RunFeatures features = app::attach_run_features(world, options);
  desktop::Options window;
  window.frames = options.frames.value_or(-1);
  window.screenshot = options.screenshot_path;
  window.width = options.width;
  window.height = options.height;
  // A replay plays offline unless told otherwise, as the headless runs it is usually made in do:
  // the window's own reachability would bring ads the recording never saw.
  window.online = options.online;
  if (!window.online && !options.replay_path.empty()) window.online = false;
  window.package_id = settings.package_id;
  window.fullscreen = options.fullscreen;
  window.window_memory = options.window_memory_path;
  window.placement_from_command_line = options.placement_chosen;
  window.finished = features.finished;
  window.frame_dt = features.frame_dt;
  const int status = desktop::run(world, window);
  const int finished = features.finish ? features.finish() : 0;
  return status != 0 ? status : finished;
#else
  (void)world;
  (void)options;
  (void)settings;
  std::cerr << "mosquito: this build has no window; run with --headless --frames N\n";
  return kUsageError;
#endif
}

// The world lives inside this function so that every component is gone before the final save.
int run(engine::PrefStore& store, const app::Options& options, const platform::Settings& settings,
        const platform::AdSimulation& ads) {
  engine::World world;
  world.set_prefs(&store);
  world.random().seed(options.seed ? *options.seed : std::random_device{}());
  content::register_scenes(world);
  if (!world.has_scene(content::first_scene())) {
    engine::log_line("No scene named " + content::first_scene());
    return 1;
  }
  const app::Services services(world, settings);
  // The ad networks serve test ads, as their SDKs do in test mode.
  platform::adsim::SimulatedAdServices ad_networks(world, ads);
  return options.headless ? run_headless(world, options, settings)
                          : run_windowed(world, options, settings);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::parse_options(args, app::process_environment());
  if (!parsed.options) {
    if (parsed.exit_status == 0) {
      std::cout << parsed.text;
      return 0;
    }
    return usage_error(parsed.text);
  }
  const app::Options& options = *parsed.options;

  // The settings file is read before anything is written: a bad one ends the run untouched.
  platform::Settings settings;
  if (!options.config_path.empty()) {
    platform::SettingsResult loaded = platform::load_settings_file(options.config_path);
    if (!loaded.settings) return usage_error("mosquito: --config: " + loaded.error);
    for (const std::string& warning : loaded.warnings) engine::log_line("settings: " + warning);
    settings = std::move(*loaded.settings);
  }
  const platform::AdSimulationResult ads = platform::parse_ad_simulation(settings.ads);
  if (!ads.simulation)
    return usage_error("mosquito: --config: " + options.config_path + ": " + ads.error);
  for (const std::string& warning : ads.warnings) engine::log_line("settings: " + warning);
  game::IDValueStorage::Fill(settings.package_id);

  std::string problem;
  // A replay that cannot be read is a bad file like any other: refused before the store is touched.
  if (!options.replay_path.empty() && !pilot::Recording::load(options.replay_path, &problem))
    return usage_error("mosquito: --replay: " + problem);
  // Held until the process ends, after the final save.
  OpenedStore opened = open_store(options, &problem);
  if (!opened.store) return usage_error(problem);
  const std::unique_ptr<engine::PrefStore>& store = opened.store;

  int status = 0;
  try {
    status = run(*store, options, settings, *ads.simulation);
  } catch (const content::ContentError& e) {
    // A room file that cannot be used: say which and where, and do not play a broken room.
    std::cerr << "mosquito: " << e.what() << '\n';
    store->save();
    return kUsageError;
  }
  if (!store->save()) {
    // The run's last chance: whatever the store did not take is gone once the process ends.
    engine::log_alert("mosquito: the preference store " + store->path() +
                      " did not take the last save; the progress since its last save is lost");
    return status != 0 ? status : 1;
  }
  return status;
}
