#pragma once

// A headless world wired to the real remote-service parts (curl HTTP client, remote configuration
// over HTTP, SDL picture decoder) and to stand-in servers on loopback that the test starts itself.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/scenes/service_nodes.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/sdl_image_decoder.h"
#include "platform/desktop/thread_work.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/headless_package_manager.h"
#include "platform/net/http_remote_config.h"
#include "platform/services/settings.h"
#include "stand_in_server.h"
#include "support/game_statics.h"

namespace services_test {

struct ServicesWorld {
  standin::StandInServer server;
  platform::Settings settings;
  engine::World world;
  platform::HeadlessDevice device;
  platform::desktop::CurlHttpClient http;
  std::unique_ptr<platform::HttpRemoteConfig> remote;
  platform::HeadlessPackageManager packages;
  platform::desktop::SdlImageDecoder decoder;
  platform::desktop::ThreadWork background;
  std::size_t poller = 0;

  // Settings that point at the stand-in servers, both test modes off.
  ServicesWorld() {
    game_test::ResetGameStatics();
    settings.remote_config_url = server.base() + "/remote-config";
    settings.promo_list_url = server.base() + "/promo/top_games";
    settings.promo_detail_url = server.base() + "/promo/detail?id=";
    settings.remote_config_test = false;
    settings.ad_id_test = false;
    device.reach = platform::Reachability::ViaLocalArea;
    world.provide<platform::Device>(&device);
    world.provide<platform::HttpClient>(&http);
    world.provide<platform::PackageManager>(&packages);
    world.provide<platform::ImageDecoder>(&decoder);
    world.provide<platform::Settings>(&settings);
    world.provide<platform::BackgroundWork>(&background);
    poller = world.add_poller([this] {
      http.poll();
      if (remote) remote->poll();
      background.poll();
    });
  }
  ~ServicesWorld() {
    world.remove_poller(poller);
    for (engine::Node* root : world.roots()) root->destroy();
    world.run_frames(1);
  }
  ServicesWorld(const ServicesWorld&) = delete;
  ServicesWorld& operator=(const ServicesWorld&) = delete;

  // The remote-configuration client, made once the settings are final.
  void connect_remote_config() {
    remote = std::make_unique<platform::HttpRemoteConfig>(&http, settings.remote_config_url);
    world.provide<platform::RemoteConfig>(remote.get());
  }

  // Registers and loads a scene holding the ad-settings node, and one holding the cross-promotion
  // node.
  void load_ad_settings() {
    connect_remote_config();
    world.register_scene("Services", [](engine::World& w) { content::build_ad_settings_node(w); });
    world.load_scene_now("Services");
  }
  void load_cross_promotion() {
    world.register_scene("Promotion",
                         [](engine::World& w) { content::build_cross_promotion_node(w); });
    world.load_scene_now("Promotion");
  }

  // Runs frames (a millisecond apart in wall time) until done() or the time is up.
  bool run_until(const std::function<bool()>& done, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      world.frame(engine::World::kHeadlessFrame);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Runs frames for a while of wall time, for the cases where nothing is meant to happen.
  void run_for(double seconds) {
    run_until([] { return false; }, seconds);
  }
};

}  // namespace services_test
