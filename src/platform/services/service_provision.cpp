/*
 * Registers the host's services with the world by type and clears them again. The world gets the
 * raw pointers as they are, null included, so the services must stay alive until withdraw_services
 * has run with the poller number that provide_services returned.
 */
#include "platform/services/service_provision.h"

#include "engine/scene/world.h"
#include "platform/device/package_manager.h"
#include "platform/net/http_client.h"
#include "platform/net/remote_config.h"
#include "platform/pictures/image_decoder.h"
#include "platform/services/background_work.h"
#include "platform/services/settings.h"

namespace platform {

std::size_t provide_services(engine::World& world, const ServiceSet& services) {
  world.provide<Settings>(services.settings);
  world.provide<HttpClient>(services.http);
  world.provide<RemoteConfig>(services.remote_config);
  world.provide<PackageManager>(services.packages);
  world.provide<ImageDecoder>(services.decoder);
  world.provide<BackgroundWork>(services.background);
  return world.add_poller(services.poll);
}

void withdraw_services(engine::World& world, std::size_t poller) {
  // The poller goes first, so it is not left registered once the services are cleared.
  world.remove_poller(poller);
  world.provide<Settings>(nullptr);
  world.provide<HttpClient>(nullptr);
  world.provide<RemoteConfig>(nullptr);
  world.provide<PackageManager>(nullptr);
  world.provide<ImageDecoder>(nullptr);
  world.provide<BackgroundWork>(nullptr);
}

}  // namespace platform
