// Frames of the real scenes while every remote service answers a byte a second: the chain's
// requests are all running and no frame waits for them. And frames while the services answer with
// too much: thirty big pictures, a list of 20,000 games, a gzip bomb.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/scenes.h"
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
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The game online against a server in one hostile arrangement, for `seconds` of frames; returns
// the worst frame in milliseconds, and the most processor time of one frame in `worst_cpu_ms`.
double WorstFrameAgainst(const std::vector<std::pair<standin::Endpoint, std::string>>& modes,
                         double seconds, double& worst_cpu_ms) {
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
  content::register_scenes(world);
  world.load_scene_now(content::first_scene());
  double worst_ms = 0.0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_ms();
    world.frame(engine::World::kHeadlessFrame);
    worst_ms =
        std::max(worst_ms,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    worst_cpu_ms = std::max(worst_cpu_ms, thread_cpu_ms() - cpu_start);
  }
  world.remove_poller(poller);
  for (engine::Node* root : world.roots()) root->destroy();
  world.frame(engine::World::kHeadlessFrame);
  return worst_ms;
}

void FramesAgainstAHostileServer(benchmark::State& state) {
  using standin::Endpoint;
  engine::log_to_stderr(false);
  for (auto _ : state) {
    double cpu[4] = {0, 0, 0, 0};
    const double pictures = WorstFrameAgainst(
        {{Endpoint::PromoList, "thirty"}, {Endpoint::PromoDetail, "bigimage"}}, 6.0, cpu[0]);
    const double list = WorstFrameAgainst({{Endpoint::PromoList, "huge"}}, 4.0, cpu[1]);
    const double bomb = WorstFrameAgainst({{Endpoint::AdId, "gzipbomb"},
                                           {Endpoint::RemoteConfig, "normal"},
                                           {Endpoint::PromoList, "gzipbomb"},
                                           {Endpoint::PromoDetail, "gzipbomb"}},
                                          3.0, cpu[2]);
    // For comparison: the same frames against a server that behaves.
    state.counters["quiet_ms"] = WorstFrameAgainst({}, 3.0, cpu[3]);
    state.counters["quiet_cpu_ms"] = cpu[3];
    state.counters["big_pictures_ms"] = pictures;
    state.counters["big_pictures_cpu_ms"] = cpu[0];
    state.counters["huge_list_ms"] = list;
    state.counters["huge_list_cpu_ms"] = cpu[1];
    state.counters["gzip_bomb_ms"] = bomb;
    state.counters["gzip_bomb_cpu_ms"] = cpu[2];
    bench::record("services_hostile_worst_frame_ms", std::max({pictures, list, bomb}), "ms");
    bench::record("services_hostile_worst_frame_cpu_ms", std::max({cpu[0], cpu[1], cpu[2]}), "ms");
  }
  engine::log_to_stderr(true);
}

}  // namespace

BENCHMARK(FramesAgainstATricklingServer)->UseRealTime()->MinTime(2.0);
BENCHMARK(FramesAgainstAHostileServer)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) { return bench::run(argc, argv); }
