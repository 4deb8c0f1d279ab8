#include "platform/web/web_device.h"

#include <emscripten.h>

#include "engine/base/log.h"
#include "platform/net/url.h"

namespace platform::web {

namespace {

// 0: offline, 1: cellular, 2: anything else that is online.
// clang-format off
EM_JS(int, js_reachability, (), {
  if (!navigator.onLine) return 0;
  const c = navigator.connection;
  return c && c.type === "cellular" ? 1 : 2;
});
// clang-format on

// As long as the desktop's controller rumble.
// clang-format off
EM_JS(void, js_vibrate, (), {
  if (navigator.vibrate) navigator.vibrate(180);
});
// clang-format on

// clang-format off
EM_JS(void, js_tick, (), {
  if (navigator.vibrate) navigator.vibrate(8);
});
// clang-format on

// The new tab gets no handle back to the game's page.
// clang-format off
EM_JS(int, js_open_url, (const char* url), {
  const w = window.open(UTF8ToString(url), "_blank");
  if (!w) return 0;
  try {
    w.opener = null;
  } catch (e) {
  }
  return 1;
});
// clang-format on

}  // namespace

WebDevice::WebDevice(std::string package_id, std::optional<bool> online_override)
    : package_id_(std::move(package_id)), online_override_(online_override) {}

platform::Reachability WebDevice::reachability() const {
  if (online_override_)
    return *online_override_ ? platform::Reachability::ViaLocalArea
                             : platform::Reachability::NotReachable;
  switch (js_reachability()) {
    case 0:
      return platform::Reachability::NotReachable;
    case 1:
      return platform::Reachability::ViaCarrierData;
    default:
      return platform::Reachability::ViaLocalArea;
  }
}

void WebDevice::vibrate() { js_vibrate(); }

void WebDevice::tick() { js_tick(); }

bool WebDevice::open_url(const std::string& url) {
  if (!platform::is_web_address(url)) {
    engine::log_line("not opening " + platform::printable(url) +
                     ": only http and https addresses are opened");
    return false;
  }
  if (js_open_url(url.c_str())) return true;
  engine::log_line("the browser did not open " + platform::printable(url) + " (a pop-up blocker?)");
  return false;
}

}  // namespace platform::web
