#pragma once

#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/package_id.h"

namespace platform {

// The device of headless runs (tests, pilot, benchmarks): no browser, no motor; it records what the
// game asked for so tests can check it.
class HeadlessDevice : public Device {
 public:
  Reachability reach = Reachability::NotReachable;
  std::string package = kDefaultPackageId;
  int vibrations = 0;
  int ticks = 0;
  std::vector<std::string> opened_urls;

  Reachability reachability() const override { return reach; }
  void vibrate() override { ++vibrations; }
  void tick() override { ++ticks; }
  bool open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return false;
  }
  std::string package_id() const override { return package; }
};

}  // namespace platform
