/*
 * Drives the world through the shared frame step without a window, on a device whose package and
 * reachability come from the options.
 */
#include "app/headless_host.h"

#include <optional>

#include "engine/scene/world.h"
#include "platform/headless/headless_device.h"

namespace app {

void run_headless(engine::World& world, const HeadlessOptions& options) {
  platform::HeadlessDevice device;
  device.package = options.package_id;
  device.reach =
      options.online ? platform::Reachability::ViaLocalArea : platform::Reachability::NotReachable;
  world.provide<platform::Device>(&device);
  engine::FrameStep step(world, options);
  // A replay gives the world each frame's recorded view itself.
  std::optional<engine::HostView> view;
  if (!step.replaying())
    view =
        engine::HostView{{static_cast<float>(options.width), static_cast<float>(options.height)}};
  const bool ends_itself = static_cast<bool>(options.finished);
  // A count of 600 stops after 600 frames, or sooner if the step finishes. A negative count
  // without a finished hook runs no frame, as nothing would end the loop.
  while ((options.frames < 0 ? ends_itself : step.frames() < options.frames) && !step.finished())
    step.frame(view, std::nullopt);
  // The device is a local and the world outlives this call, so its pointer is withdrawn.
  world.provide<platform::Device>(nullptr);
}

}  // namespace app
