// Frames of the real scenes while every remote service answers a byte a second: the chain's
// requests are all running and no frame waits for them. And frames while the services answer with
// too much (thirty big pictures, a list of 20,000 games, a gzip bomb), each drawn by the renderer
// in a hidden 1280 x 720 window (SDL's offscreen driver without a display), so a picture's way onto
// its texture is counted.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/scenes.h"
#include "desktop/window/gl_window.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "figures.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/sdl_image_decoder.h"
#include "platform/desktop/thread_work.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/headless_package_manager.h"
#include "platform/net/http_remote_config.h"
#include "platform/services/settings.h"
#include "render/renderer.h"
#include "stand_in_server.h"

namespace {

void FramesAgainstATricklingServer(benchmark::State& state) {
  standin::StandInServer server;
  for (auto endpoint : {standin::Endpoint::AdId, standin::Endpoint::RemoteConfig,
                        standin::Endpoint::PromoList, standin::Endpoint::PromoDetail})
    server.set_mode(endpoint, "trickle");
  engine::log_to_stderr(false);
  {
    platform::Settings settings;
    settings.remote_config_url = server.base() + "/remote-config";
    settings.promo_list_url = server.base() + "/promo/top_games";
    settings.promo_detail_url = server.base() + "/promo/detail?id=";
    settings.remote_config_test = false;
    settings.ad_id_test = false;
    engine::World world;
    platform::HeadlessDevice device;
    device.reach = platform::Reachability::ViaLocalArea;
    platform::desktop::CurlHttpClient http;
    platform::HttpRemoteConfig remote(&http, settings.remote_config_url);
    platform::HeadlessPackageManager packages;
    world.provide<platform::Device>(&device);
    world.provide<platform::Settings>(&settings);
    world.provide<platform::HttpClient>(&http);
    world.provide<platform::RemoteConfig>(&remote);
    world.provide<platform::PackageManager>(&packages);
    const std::size_t poller = world.add_poller([&] {
      http.poll();
      remote.poll();
    });
    content::register_scenes(world);
    world.load_scene_now(content::first_scene());

    double worst_ms = 0.0;
    bench::Samples samples(100000);
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      samples.time([&] { world.frame(engine::World::kHeadlessFrame); });
      worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    state.counters["requests_running"] = static_cast<double>(http.running());
    bench::record("services_slow_server_worst_frame_ms", worst_ms, "ms");
    bench::record("services_slow_server_median_frame_us", samples.median(), "us");
    world.remove_poller(poller);
  }
  engine::log_to_stderr(true);
}

// Processor time of the calling thread: what a frame itself costs, whatever else the machine runs.
double thread_cpu_ms() {
  // The clock counts only the calling thread, so work handed to another thread is left out.
  // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000 ns give 2000.5. Only the
  // difference between two readings on the same thread is meaningful.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The hidden window every hostile run draws in; each run gets a renderer of its own.
struct Window {
  desktop::GlWindow window;
  bool ready = false;
  std::string error;

  Window() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return;
    }
    desktop::GlWindow::Config config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    if (!window.open(config, &error)) return;
    // Timing is ours: the swap must not wait for a display.
    SDL_GL_SetSwapInterval(0);
    ready = true;
  }
};

Window& window() {
  static Window w;
  return w;
}

double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0.0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(4096, '\n');
  }
  return 0.0;
}

// The worst frames of one run, in milliseconds.
struct Worst {
  double frame = 0.0;  // the main thread's frame: the game's step and the renderer's work for it
  double cpu = 0.0;    // the most processor time of the main thread in one frame
  double drawn = 0.0;  // the frame with its drawing finished by the software rasteriser
};

double since_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The game online against a server in one hostile arrangement, for `seconds` of drawn frames.
// Each frame's drawing is finished before the next one starts, so no frame waits on the last
// one's; that wait depends on how busy the machine is, not on any reply, so it counts only in
// `drawn`.
Worst WorstFramesAgainst(const std::vector<std::pair<standin::Endpoint, std::string>>& modes,
                         double seconds) {
  Worst worst;
  Window& w = window();
  auto renderer = std::make_unique<render::Renderer>();
  std::string error;
  if (!renderer->init(w.window.flavour(), render::default_sprite_folder(), &error)) {
    std::fprintf(stderr, "services bench: no renderer: %s\n", error.c_str());
    worst.frame = worst.cpu = worst.drawn = 1e9;
    return worst;
  }
  standin::StandInServer server;
  for (const auto& [endpoint, mode] : modes) server.set_mode(endpoint, mode);
  platform::Settings settings;
  settings.remote_config_url = server.base() + "/remote-config";
  settings.promo_list_url = server.base() + "/promo/top_games";
  settings.promo_detail_url = server.base() + "/promo/detail?id=";
  settings.remote_config_test = false;
  settings.ad_id_test = false;
  engine::World world;
  platform::HeadlessDevice device;
  device.reach = platform::Reachability::ViaLocalArea;
  platform::desktop::CurlHttpClient http;
  platform::HttpRemoteConfig remote(&http, settings.remote_config_url);
  platform::HeadlessPackageManager packages;
  platform::desktop::SdlImageDecoder decoder;
  platform::desktop::ThreadWork background;
  world.provide<platform::Device>(&device);
  world.provide<platform::Settings>(&settings);
  world.provide<platform::HttpClient>(&http);
  world.provide<platform::RemoteConfig>(&remote);
  world.provide<platform::PackageManager>(&packages);
  world.provide<platform::ImageDecoder>(&decoder);
  world.provide<platform::BackgroundWork>(&background);
  const std::size_t poller = world.add_poller([&] {
    http.poll();
    remote.poll();
    background.poll();
  });
  world.set_screen_size({kWidth, kHeight});
  content::register_scenes(world);
  world.load_scene_now(content::first_scene());
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_ms();
    world.frame(engine::World::kHeadlessFrame);
    renderer->render(world, kWidth, kHeight);
    worst.frame = std::max(worst.frame, since_ms(start));
    worst.cpu = std::max(worst.cpu, thread_cpu_ms() - cpu_start);
    w.window.swap();
    glFinish();
    worst.drawn = std::max(worst.drawn, since_ms(start));
  }
  world.remove_poller(poller);
  for (engine::Node* root : world.roots()) root->destroy();
  world.frame(engine::World::kHeadlessFrame);
  // GL objects go while the context is still there.
  renderer.reset();
  return worst;
}

void FramesAgainstAHostileServer(benchmark::State& state) {
  using standin::Endpoint;
  if (!window().ready) {
    state.SkipWithError(("no window to draw in: " + window().error).c_str());
    return;
  }
  engine::log_to_stderr(false);
  // A first run readies what the software rasteriser builds on first use, which no reply causes.
  state.counters["warm_up_ms"] = WorstFramesAgainst({}, 2.0).frame;
  const double before_mb = peak_resident_mb();
  for (auto _ : state) {
    const Worst pictures = WorstFramesAgainst(
        {{Endpoint::PromoList, "thirty"}, {Endpoint::PromoDetail, "bigimage"}}, 6.0);
    // The most memory the program held, reached while thirty big pictures arrive.
    bench::record("services_big_pictures_peak_rss_mb", peak_resident_mb(), "MB");
    state.counters["peak_rss_before_pictures_mb"] = before_mb;
    const Worst list = WorstFramesAgainst({{Endpoint::PromoList, "huge"}}, 4.0);
    const Worst bomb = WorstFramesAgainst({{Endpoint::AdId, "gzipbomb"},
                                           {Endpoint::RemoteConfig, "normal"},
                                           {Endpoint::PromoList, "gzipbomb"},
                                           {Endpoint::PromoDetail, "gzipbomb"}},
                                          3.0);
    // For comparison: the same frames against a server that behaves.
    const Worst quiet = WorstFramesAgainst({}, 3.0);
    const auto report = [&](const std::string& name, const Worst& worst) {
      state.counters[name + "_ms"] = worst.frame;
      state.counters[name + "_cpu_ms"] = worst.cpu;
      state.counters[name + "_drawn_ms"] = worst.drawn;
    };
    report("quiet", quiet);
    report("big_pictures", pictures);
    report("huge_list", list);
    report("gzip_bomb", bomb);
    bench::record("services_hostile_worst_frame_ms",
                  std::max({pictures.frame, list.frame, bomb.frame}), "ms");
    bench::record("services_hostile_worst_frame_cpu_ms",
                  std::max({pictures.cpu, list.cpu, bomb.cpu}), "ms");
    bench::record("services_hostile_worst_drawn_frame_ms",
                  std::max({pictures.drawn, list.drawn, bomb.drawn}), "ms");
  }
  engine::log_to_stderr(true);
}

}  // namespace

BENCHMARK(FramesAgainstATricklingServer)->UseRealTime()->MinTime(2.0);
// A single iteration is enough because the rounds set their own length; more would repeat all 16
// seconds.
BENCHMARK(FramesAgainstAHostileServer)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) { return bench::run(argc, argv); }
