#pragma once

#include <string>
#include <vector>

#include "platform/device/package_manager.h"

namespace platform::desktop {

// The freedesktop answer to "is it installed": a desktop entry <id>.desktop in the applications
// folder under $XDG_DATA_HOME (default ~/.local/share) or any of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), which also holds flatpak's exports.
class FreedesktopPackageManager : public PackageManager {
 public:
  // The folders that hold applications/, from the environment's values (empty: unset).
  FreedesktopPackageManager(const std::string& xdg_data_home, const std::string& home,
                            const std::string& xdg_data_dirs);
  static FreedesktopPackageManager from_environment();

  bool has_launch_intent(const std::string& package_id) const override;
  const std::vector<std::string>& data_dirs() const { return dirs_; }

  // Package identifiers name a file here, so only plain ones are looked up: letters, digits, ".",
  // "_" and "-", not starting with "." and at most 255 bytes.
  static bool plain_identifier(const std::string& id);

 private:
  std::vector<std::string> dirs_;
};

}  // namespace platform::desktop
