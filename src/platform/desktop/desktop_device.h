#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/device/device.h"

namespace platform::desktop {

// The device of the desktop build. The window host hands in what needs the windowing system (a
// controller rumble, the system browser), so this class stays free of it and testable.
class DesktopDevice : public Device {
 public:
  struct Hooks {
    // A short rumble of a connected game controller; does nothing without one.
    std::function<void()> rumble;
    // Opens an already checked address in the system browser; false when that failed.
    std::function<bool(const std::string&)> open_browser;
  };

  DesktopDevice(std::string package_id, std::optional<bool> online_override, Hooks hooks);

  // The override when given, else ViaLocalArea while some interface other than loopback is up
  // with an address. Looked up at most once a second.
  Reachability reachability() const override;
  void vibrate() override;
  // http and https addresses with a host only; anything else is refused with a log line.
  bool open_url(const std::string& url) override;
  std::string package_id() const override { return package_id_; }

  // Whether open_url would pass the address on to the browser.
  static bool acceptable_url(const std::string& url);
  // What the machine's interfaces say, uncached.
  static bool interfaces_online();

 private:
  std::string package_id_;
  std::optional<bool> online_override_;
  Hooks hooks_;
  mutable std::optional<bool> cached_online_;
  mutable std::chrono::steady_clock::time_point cached_at_{};
};

}  // namespace platform::desktop
