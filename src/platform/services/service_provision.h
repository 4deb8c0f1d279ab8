#pragma once

// What a host hands the game of its remote services. provide_services gives them to the world and
// has the network parts polled at the start of every frame, so replies arrive on the main thread;
// withdraw_services takes them back before the services go.

#include <cstddef>
#include <functional>

namespace engine {
class World;
}

namespace platform {

struct Settings;
class HttpClient;
class RemoteConfig;
class PackageManager;
class ImageDecoder;
class BackgroundWork;

struct ServiceSet {
  Settings* settings = nullptr;
  HttpClient* http = nullptr;
  RemoteConfig* remote_config = nullptr;
  PackageManager* packages = nullptr;
  ImageDecoder* decoder = nullptr;       // none: downloaded pictures stay undecoded
  std::function<void()> poll;            // moves the network parts on
  BackgroundWork* background = nullptr;  // none: long work runs in the frame
};

// Returns the poller to give back to withdraw_services.
std::size_t provide_services(engine::World& world, const ServiceSet& services);
void withdraw_services(engine::World& world, std::size_t poller);

}  // namespace platform
