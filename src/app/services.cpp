/*
 * Owns the service objects of a run and registers them with the world. The world is given pointers
 * into Parts, so the constructor builds Parts first and the destructor withdraws the services
 * before Parts goes.
 */
#include "app/services.h"

#include <set>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/freedesktop_package_manager.h"
#include "platform/desktop/thread_work.h"
#include "platform/net/http_remote_config.h"
#include "platform/pictures/image_decoder.h"
#include "platform/services/service_provision.h"

#if MOSQUITO_HAS_DESKTOP
#include "platform/desktop/sdl_image_decoder.h"
#endif

namespace app {

namespace {

// Installed when the settings list the package or the platform says so.
class SettingsAndPlatformPackages : public platform::PackageManager {
 public:
  SettingsAndPlatformPackages(const std::vector<std::string>& listed,
                              platform::desktop::FreedesktopPackageManager platform)
      : listed_(listed.begin(), listed.end()), platform_(std::move(platform)) {}
  bool has_launch_intent(const std::string& package_id) const override {
    // The list is looked up first; the platform is asked only about packages not on it.
    return listed_.count(package_id) > 0 || platform_.has_launch_intent(package_id);
  }

 private:
  std::set<std::string> listed_;
  platform::desktop::FreedesktopPackageManager platform_;
};

}  // namespace

// Members are built in the order declared and destroyed in reverse. http must stay above
// remote_config, which is given its address.
struct Services::Parts {
  explicit Parts(const platform::Settings& s)
      : settings(s),
        remote_config(&http, s.remote_config_url),
        packages(s.installed_packages,
                 platform::desktop::FreedesktopPackageManager::from_environment()) {}

  // A copy, so the pointer handed to the world does not depend on the caller's object.
  platform::Settings settings;
  platform::desktop::CurlHttpClient http;
  platform::HttpRemoteConfig remote_config;
  SettingsAndPlatformPackages packages;
#if MOSQUITO_HAS_DESKTOP
  platform::desktop::SdlImageDecoder decoder;
#endif
  // Last, so it stops before the parts its jobs use go.
  platform::desktop::ThreadWork background;
  std::size_t poller = 0;
};

Services::Services(engine::World& world, const platform::Settings& settings)
    : world_(world), parts_(std::make_unique<Parts>(settings)) {
  Parts& p = *parts_;
  // The poll callback refers to Parts, which sits on the heap and keeps its address until the
  // destructor has run.
  platform::ServiceSet set{&p.settings, &p.http, &p.remote_config, &p.packages, nullptr, [&p] {
                             p.http.poll();
                             p.remote_config.poll();
                             p.background.poll();
                           }};
  set.background = &p.background;
#if MOSQUITO_HAS_DESKTOP
  set.decoder = &p.decoder;
#endif
  // Kept because withdrawing the services needs it.
  p.poller = platform::provide_services(world, set);
}

// parts_ is destroyed only after this body, so the services are withdrawn while the objects behind
// them still exist.
Services::~Services() { platform::withdraw_services(world_, parts_->poller); }

}  // namespace app
