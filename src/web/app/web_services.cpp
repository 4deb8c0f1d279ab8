#include "web/app/web_services.h"

#include "engine/scene/world.h"
#include "platform/headless/headless_package_manager.h"
#include "platform/http_remote_config.h"
#include "web/pictures/stb_image_decoder.h"
#include "web/platform/fetch_http_client.h"

namespace web {

struct WebServices::Parts {
  explicit Parts(const platform::Settings& s) : settings(s), remote_config(&http, s.remote_config_url) {}

  platform::Settings settings;
  FetchHttpClient http;
  platform::HttpRemoteConfig remote_config;
  // Nothing is installed: a page cannot launch another app.
  platform::HeadlessPackageManager packages;
  StbImageDecoder decoder;
  std::size_t poller = 0;
};

WebServices::WebServices(engine::World& world, const platform::Settings& settings)
    : world_(world), parts_(std::make_unique<Parts>(settings)) {
  Parts& p = *parts_;
  world.provide<platform::Settings>(&p.settings);
  world.provide<platform::HttpClient>(&p.http);
  world.provide<platform::RemoteConfig>(&p.remote_config);
  world.provide<platform::PackageManager>(&p.packages);
  world.provide<platform::ImageDecoder>(&p.decoder);
  p.poller = world.add_poller([&p] {
    p.http.poll();
    p.remote_config.poll();
  });
}

WebServices::~WebServices() {
  world_.remove_poller(parts_->poller);
  world_.provide<platform::Settings>(nullptr);
  world_.provide<platform::HttpClient>(nullptr);
  world_.provide<platform::RemoteConfig>(nullptr);
  world_.provide<platform::PackageManager>(nullptr);
  world_.provide<platform::ImageDecoder>(nullptr);
}

}  // namespace web
