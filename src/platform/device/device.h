#pragma once

#include <string>

namespace platform {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

// The device services the game calls: network reachability, vibration, opening a web address and
// the app's package identifier. The host provides one to the world (`World::provide<Device>`).
class Device {
 public:
  virtual ~Device() = default;
  virtual Reachability reachability() const = 0;
  bool online() const { return reachability() != Reachability::NotReachable; }
  virtual void vibrate() = 0;
  // A light haptic tick where the device has one (a phone's motor); nothing elsewhere.
  virtual void tick() {}
  // Opens an http or https address in the user's browser; false when refused or failed.
  virtual bool open_url(const std::string& url) = 0;
  virtual std::string package_id() const = 0;
};

}  // namespace platform
