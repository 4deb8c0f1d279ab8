/*
 * Settles reachability, seed and frame rate first, then builds the scenes, services and run
 * features on a world that uses them. The features hand back hooks that go into one StepSettings,
 * which both hosts copy into their own options. The chosen host drives the frames, and once it
 * returns the finish hook gives its own exit code. Services, ad networks and features are locals
 * declared after the world, so they are destroyed before it.
 */
#include "app/game_run.h"

#include <iostream>
#include <random>
#include <string>

#include "app/headless_host.h"
#include "app/run_features.h"
#include "app/services.h"
#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "platform/adsim/simulated_ad_services.h"
#include "platform/desktop/desktop_device.h"

#if MOSQUITO_HAS_DESKTOP
#include "desktop/window/desktop_host.h"
#endif

namespace app {

namespace {

// Differs from the 1 that run_game returns when the first scene is not registered.
constexpr int kUsageError = 2;

// Whether the run acts as if the internet is reachable: as the command line says, else as the
// replayed run did, else offline without a window. A window follows the machine, unless it is
// recorded: then it holds what the machine said at the start, so the recording can keep it.
std::optional<bool> reachability(const Options& options,
                                 const std::optional<pilot::Recording>& replay) {
  // Tests whether the option was given, not its value: an explicit offline returns false here and
  // beats a replay recorded online.
  if (options.online) return options.online;
  if (replay) return replay->online;
  if (options.headless) return false;
  if (!options.record_path.empty()) return platform::desktop::DesktopDevice::interfaces_online();
  return std::nullopt;
}

int run_windowed(engine::World& world, const Options& options, const platform::Settings& settings,
                 const engine::StepSettings& step, std::optional<bool> online) {
#if MOSQUITO_HAS_DESKTOP
  desktop::Options window;
  // Assigns only the shared base part; the window's own fields are filled in one by one below.
  static_cast<engine::StepSettings&>(window) = step;
  window.frames = options.frames.value_or(-1);
  window.screenshot = options.screenshot_path;
  window.width = options.width;
  window.height = options.height;
  window.online = online;
  window.package_id = settings.package_id;
  window.fullscreen = options.fullscreen;
  window.window_memory = options.window_memory_path;
  window.placement_from_command_line = options.placement_chosen;
  return desktop::run(world, window);
#else
  (void)world;
  (void)options;
  (void)settings;
  (void)step;
  (void)online;
  std::cerr << "mosquito: this build has no window; run with --headless --frames N\n";
  return kUsageError;
#endif
}

}  // namespace

int run_game(engine::PrefStore& store, const Options& options, const platform::Settings& settings,
             const platform::AdSimulation& ads, std::optional<pilot::Recording> replay,
             std::ostream& lines) {
  engine::World world;
  world.set_prefs(&store);
  const std::optional<bool> online = reachability(options, replay);
  // With a replay, reachability() has returned a value, from the command line or the recording, so
  // online can be dereferenced below.
  if (replay && replay->version < pilot::Recording::kVersion)
    engine::log_line("--replay: " + options.replay_path +
                     " was recorded by an older version, which kept no frame rate or "
                     "reachability: it plays at 60 Hz, " +
                     (*online ? "online" : "offline"));
  RunKept kept;
  // Here the replay wins over the command line, the reverse of reachability. Seed and rate are
  // read before replay is moved into attach_run_features.
  kept.seed = replay ? replay->seed : options.seed ? *options.seed : std::random_device{}();
  kept.hz = replay ? replay->hz : options.hz;
  // Online is empty only for a window with no choice, replay or recording; false is kept then,
  // while the window still receives the empty optional.
  kept.online = online.value_or(false);
  world.random().seed(kept.seed);
  content::register_scenes(world);
  if (!world.has_scene(content::first_scene())) {
    engine::log_line("No scene named " + content::first_scene());
    return 1;
  }
  const Services services(world, settings);
  // The ad networks serve test ads, as their SDKs do in test mode.
  platform::adsim::SimulatedAdServices ad_networks(world, ads);
  const RunFeatures features = attach_run_features(world, options, kept, std::move(replay), lines);

  engine::StepSettings step;
  step.first_scene = content::first_scene();
  step.hz = kept.hz;
  step.finished = features.finished;
  step.frame_dt = features.frame_dt;
  int status = 0;
  if (options.headless) {
    HeadlessOptions headless;
    static_cast<engine::StepSettings&>(headless) = step;
    // Minus one means no frame limit, so the run then depends on the finished hook to end.
    headless.frames = options.frames.value_or(-1);
    headless.width = options.width;
    headless.height = options.height;
    headless.online = kept.online;
    headless.package_id = settings.package_id;
    run_headless(world, headless);
  } else {
    status = run_windowed(world, options, settings, step, online);
  }
  const int finished = features.finish ? features.finish() : 0;
  // The host's failure outranks the hook's: 2 and 1 give 2, while 0 and 1 give 1.
  return status != 0 ? status : finished;
}

}  // namespace app
