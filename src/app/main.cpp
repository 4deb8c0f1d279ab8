// The game executable: parses the command line, reads the settings, opens the preference store and
// runs the game (app/game_run.h) headless or in the desktop window.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/options.h"
#include "app/store_open.h"
#include "content/rooms/room_file.h"
#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/services/IDValueStorage.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/services/settings.h"

namespace {

using app::kUsageError;

int usage_error(const std::string& line) {
  std::cerr << line << '\n';
  return kUsageError;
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
  app::OpenedStore opened = app::open_store(options);
  if (!opened.store) {
    std::cerr << opened.problem << '\n';
    return opened.exit_status;
  }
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
