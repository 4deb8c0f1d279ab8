#pragma once

#include <string>

namespace platform {

// The platform's package manager as the cross-promotion code asks it.
class PackageManager {
 public:
  virtual ~PackageManager() = default;
  // Whether the package can be launched, i.e. counts as installed.
  virtual bool has_launch_intent(const std::string& package_id) const = 0;
};

}  // namespace platform
