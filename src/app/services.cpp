#include "app/services.h"

#include <set>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/freedesktop_package_manager.h"
#include "platform/http_remote_config.h"
#include "platform/image_decoder.h"

#if MOSQUITO_HAS_DESKTOP
#include "desktop/pictures/sdl_image_decoder.h"
#endif

namespace app {

namespace {

// Installed when the settings list the package or the platform says so.
class SettingsAndPlatformPackages : public platform::PackageManager {
 public:
  SettingsAndPlatformPackages(const std::vector<std::string>& listed, platform::FreedesktopPackageManager platform)
      : listed_(listed.begin(), listed.end()), platform_(std::move(platform)) {}
  bool has_launch_intent(const std::string& package_id) const override {
    return listed_.count(package_id) > 0 || platform_.has_launch_intent(package_id);
  }

 private:
  std::set<std::string> listed_;
  platform::FreedesktopPackageManager platform_;
};

}  // namespace

struct Services::Parts {
  explicit Parts(const platform::Settings& s)
      : settings(s),
        remote_config(&http, s.remote_config_url),
        packages(s.installed_packages, platform::FreedesktopPackageManager::from_environment()) {}

  platform::Settings settings;
  platform::CurlHttpClient http;
  platform::HttpRemoteConfig remote_config;
  SettingsAndPlatformPackages packages;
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
