// The page's program: reads the page options, opens the store in the browser's storage, builds
// the world and hands it to the browser's frame loop. main returns; the page keeps running.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <random>

#include "content/scenes/scenes.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "pilot/pilot.h"
#include "web/app/page_options.h"
#include "web/app/page_probe.h"
#include "web/store/local_storage_backend.h"
#include "web/window/web_host.h"

namespace {

EM_JS(char*, js_page_query, (), {
  const q = window.location.search || "";
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});

EM_JS(void, js_show_problem, (const char* text), {
  if (Module.showProblem) Module.showProblem(UTF8ToString(text));
});

std::string page_query() {
  char* text = js_page_query();
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

}  // namespace

int main() {
  std::vector<std::string> problems;
  const web::PageOptions options = web::parse_page_options(page_query(), &problems);
  for (const std::string& p : problems) engine::log_line(p);

  // Everything here lives as long as the page: the browser calls the frames after main returns.
  static web::BrowserLocalStorage storage;
  static engine::PrefStore store(std::make_unique<web::LocalStorageBackend>(storage));
  static engine::World world;
  world.set_prefs(&store);
  world.random().seed(options.seed ? *options.seed : std::random_device{}());
  content::register_scenes(world);
  if (!world.has_scene(content::first_scene())) {
    engine::log_line("No scene named " + content::first_scene());
    return 1;
  }
  // Built at the end of the first frame, once the host has provided its services.
  world.load_scene(content::first_scene());
  web::inspect(world);

  web::HostOptions host;
  host.online = options.online;
  host.speed = options.speed;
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
