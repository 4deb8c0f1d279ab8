// The game executable: parses the command line, reads the settings, opens the preference store and
// runs the game (app/game_run.h) headless or in the desktop window.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/options.h"
#include "app/store_lock.h"
#include "content/rooms/room_file.h"
#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/services/IDValueStorage.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "platform/services/settings.h"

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
  if (std::string reason = platform::desktop::SqlitePrefBackend::unusable_reason(path);
      !reason.empty()) {
    *problem = "mosquito: cannot use the preference store " + path + ": " + reason;
    return {};
  }
  OpenedStore opened;
  opened.lock = app::StoreLock::take(path, problem);
  if (!opened.lock) {
    *problem = "mosquito: " + *problem;
    return {};
  }
  opened.store = platform::desktop::open_sqlite_store(path, problem);
  if (!opened.store) {
    *problem = "mosquito: cannot use the preference store " + *problem;
    return {};
  }
  return opened;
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
  std::optional<pilot::Recording> replay;
  if (!options.replay_path.empty()) {
    replay = pilot::Recording::load(options.replay_path, &problem);
    if (!replay) return usage_error("mosquito: --replay: " + problem);
  }
  // Held until the process ends, after the final save.
  OpenedStore opened = open_store(options, &problem);
  if (!opened.store) return usage_error(problem);
  const std::unique_ptr<engine::PrefStore>& store = opened.store;

  int status = 0;
  try {
    status =
        app::run_game(*store, options, settings, *ads.simulation, std::move(replay), std::cout);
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
