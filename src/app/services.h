#pragma once

// The remote services of a run: HTTP, remote configuration, the package manager and the picture
// decoder, provided to the world with the settings and polled at the start of every frame. They go
// before the world does, ending every transfer still running.

#include <memory>

#include "platform/services/settings.h"

namespace engine {
class World;
}

namespace app {

class Services {
 public:
  Services(engine::World& world, const platform::Settings& settings);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

 private:
  struct Parts;
  engine::World& world_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace app
