#pragma once

// The device in a browser: reachability from navigator.onLine (carrier data when the connection
// says cellular), vibration through navigator.vibrate, web addresses opened in a new tab.

#include <optional>
#include <string>

#include "platform/device/device.h"

namespace platform::web {

class WebDevice final : public platform::Device {
 public:
  WebDevice(std::string package_id, std::optional<bool> online_override);

  platform::Reachability reachability() const override;
  void vibrate() override;
  void tick() override;
  // http and https addresses only; anything else is refused with a log line.
  bool open_url(const std::string& url) override;
  std::string package_id() const override { return package_id_; }

 private:
  std::string package_id_;
  std::optional<bool> online_override_;
};

}  // namespace platform::web
