// The page's program: reads the page options and the settings the page found beside it, opens the
// store in the browser's storage, builds the world and hands it to the browser's frame loop. main
// returns; the page keeps running.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <random>

#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/services/IDValueStorage.h"
#include "pilot/pilot.h"
#include "platform/adsim/ad_simulation.h"
#include "platform/adsim/simulated_ad_services.h"
#include "platform/services/settings.h"
#include "web/app/page_options.h"
#include "web/app/page_probe.h"
#include "web/app/web_services.h"
#include "web/store/indexed_db_backend.h"
#include "web/store/local_storage_backend.h"
#include "web/window/web_host.h"

namespace {

// clang-format off
EM_JS(char*, js_page_query, (), {
  const q = window.location.search || "";
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});
// clang-format on

// clang-format off
EM_JS(int, js_automated, (), {
  return navigator.webdriver === true ? 1 : 0;
});
// clang-format on

// settings.json beside the page, as page.js fetched it before the game started ("" when none).
// clang-format off
EM_JS(char*, js_settings_text, (), {
  const t = Module.settingsText || "";
  const n = lengthBytesUTF8(t) + 1;
  const p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// clang-format on

// clang-format off
EM_JS(void, js_show_problem, (const char* text), {
  if (Module.showProblem) Module.showProblem(UTF8ToString(text));
});
// clang-format on

std::string taken(char* text) {
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

// A settings file that cannot be used is reported and the game runs on the defaults, offline.
platform::Settings page_settings() {
  const std::string text = taken(js_settings_text());
  if (text.empty()) return {};
  platform::SettingsResult loaded = platform::parse_settings(text);
  if (!loaded.settings) {
    engine::log_line("settings.json: " + loaded.error + "; the game runs on its defaults");
    return {};
  }
  for (const std::string& warning : loaded.warnings) engine::log_line("settings: " + warning);
  return *loaded.settings;
}

// IndexedDB as the page opened it; where the browser has none to give (storage switched off), the
// progress stays in localStorage.
std::unique_ptr<engine::PrefBackend> prefs_backend() {
  web::OpenedDatabase opened = web::opened_database();
  if (opened.ok) return std::make_unique<web::IndexedDbBackend>(std::move(opened));
  engine::log_line("IndexedDB cannot be used (" + opened.problem +
                   "); progress is kept in localStorage");
  static web::BrowserLocalStorage storage;
  return std::make_unique<web::LocalStorageBackend>(storage);
}

}  // namespace

int main() {
  std::vector<std::string> problems;
  const web::PageOptions options =
      web::parse_page_options(taken(js_page_query()), js_automated() != 0, &problems);
  for (const std::string& p : problems) engine::log_line(p);
  static platform::Settings settings = page_settings();
  platform::AdSimulationResult ads = platform::parse_ad_simulation(settings.ads);
  if (!ads.simulation) {
    engine::log_line("settings.json: " + ads.error + "; the ads run on their defaults");
    ads = platform::parse_ad_simulation(nlohmann::json());
  }
  for (const std::string& warning : ads.warnings) engine::log_line("settings: " + warning);
  game::IDValueStorage::Fill(settings.package_id);

  // Everything here lives as long as the page: the browser calls the frames after main returns.
  static engine::PrefStore store(prefs_backend());
  static engine::World world;
  world.set_prefs(&store);
  world.random().seed(options.seed ? *options.seed : std::random_device{}());
  content::register_scenes(world);
  if (!world.has_scene(content::first_scene())) {
    engine::log_line("No scene named " + content::first_scene());
    return 1;
  }
  static web::WebServices services(world, settings);
  static platform::AdSimulation simulation = *ads.simulation;
  static platform::adsim::SimulatedAdServices ad_networks(world, simulation);
  web::inspect(world);

  web::HostOptions host;
  host.first_scene = content::first_scene();
  host.package_id = settings.package_id;
  host.online = options.online;
  host.speed = options.speed;
  host.stepped = options.stepped;
  if (options.autoplay > 0) {
    static std::unique_ptr<pilot::Pilot> pilot;
    pilot = std::make_unique<pilot::Pilot>(world, options.autoplay, std::cout);
    host.finished = [] { return pilot->finished(); };
  }
  if (!web::start(world, host)) {
    js_show_problem("This browser cannot show the game: it needs WebGL 2.");
    return 1;
  }
  return 0;
}
