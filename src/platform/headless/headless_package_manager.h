#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/device/package_manager.h"

namespace platform {

// A package manager that knows exactly the packages it is told about (tests, headless runs).
class HeadlessPackageManager : public PackageManager {
 public:
  std::set<std::string> installed;
  mutable std::vector<std::string> asked;

  bool has_launch_intent(const std::string& package_id) const override {
    asked.push_back(package_id);
    return installed.count(package_id) > 0;
  }
};

}  // namespace platform
