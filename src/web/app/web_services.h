#pragma once

// The remote services of the page, as the desktop has them: the settings, HTTP through fetch, the
// remote configuration, the package manager (a browser has no installed packages to launch) and
// the picture decoder, provided to the world and polled at the start of every frame.

#include <memory>

#include "platform/services/settings.h"

namespace engine {
class World;
}

namespace web {

class WebServices {
 public:
  WebServices(engine::World& world, const platform::Settings& settings);
  ~WebServices();
  WebServices(const WebServices&) = delete;
  WebServices& operator=(const WebServices&) = delete;

 private:
  struct Parts;
  engine::World& world_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace web
