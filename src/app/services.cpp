#include "app/services.h"

#include "engine/scene/world.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/freedesktop_package_manager.h"
#include "platform/http_remote_config.h"
#include "platform/image_decoder.h"

#if MOSQUITO_HAS_DESKTOP
#include "desktop/pictures/sdl_image_decoder.h"
#endif

namespace app {

struct Services::Parts {
  explicit Parts(const platform::Settings& s)
      : settings(s),
        remote_config(&http, s.remote_config_url),
        packages(platform::FreedesktopPackageManager::from_environment()) {}

  platform::Settings settings;
  platform::CurlHttpClient http;
  platform::HttpRemoteConfig remote_config;
  platform::FreedesktopPackageManager packages;
#if MOSQUITO_HAS_DESKTOP
  desktop::SdlImageDecoder decoder;
#endif
  std::size_t poller = 0;
};

Services::Services(engine::World& world, const platform::Settings& settings)
    : world_(world), parts_(std::make_unique<Parts>(settings)) {
  Parts& p = *parts_;
  world.provide<platform::Settings>(&p.settings);
  world.provide<platform::HttpClient>(&p.http);
  world.provide<platform::RemoteConfig>(&p.remote_config);
  world.provide<platform::PackageManager>(&p.packages);
#if MOSQUITO_HAS_DESKTOP
  world.provide<platform::ImageDecoder>(&p.decoder);
#endif
  p.poller = world.add_poller([&p] {
    p.http.poll();
    p.remote_config.poll();
  });
}

Services::~Services() {
  world_.remove_poller(parts_->poller);
  world_.provide<platform::Settings>(nullptr);
  world_.provide<platform::HttpClient>(nullptr);
  world_.provide<platform::RemoteConfig>(nullptr);
  world_.provide<platform::PackageManager>(nullptr);
  world_.provide<platform::ImageDecoder>(nullptr);
}

}  // namespace app
