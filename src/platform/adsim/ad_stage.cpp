/*
 * Gives the test ads a shared canvas node, made on first use and kept across scene loads, and a
 * counted pause on the world's time. Each hold_pause() needs one release_pause().
 */
#include "platform/adsim/ad_stage.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "platform/device/device.h"

namespace platform::adsim {

engine::Node& AdStage::layer() {
  // A node about to be destroyed counts as gone, or a new creative would vanish with it.
  if (engine::Node* n = layer_.get(); n && !n->destroy_pending()) return *n;
  engine::Node& node = world_.create_node("TestAds");
  auto& canvas = node.add_component<engine::Canvas>();
  canvas.sort_order = kSortOrder;
  // Scaled as the game's screens are, so the banner's strip they keep free is where it shows.
  canvas.mode = engine::CanvasScale::Expand;
  node.survive_loads();
  layer_ = engine::Ref<engine::Node>(node);
  return node;
}

bool AdStage::online() const {
  const auto* device = world_.service<Device>();
  return device && device->online();
}

double AdStage::now() const { return world_.time().unscaled_time(); }

void AdStage::hold_pause() {
  // Only the step from 0 to 1 pauses; with two holds, the first release leaves 1 and time stays
  // stopped.
  if (pauses_++ == 0) world_.time().set_paused(true);
}

void AdStage::release_pause() {
  if (pauses_ == 0) return;
  if (--pauses_ == 0) world_.time().set_paused(false);
}

void AdStage::deliver(const char* what, const std::function<void()>& event) const {
  if (!event) return;
  try {
    event();
  } catch (const std::exception& e) {
    engine::log_line(std::string("test ads: the game's ") + what + " handler failed: " + e.what());
  }
}

}  // namespace platform::adsim
