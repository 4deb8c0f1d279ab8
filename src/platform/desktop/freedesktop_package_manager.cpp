/*
 * Looks for an application's desktop entry in a list of data folders built once at construction,
 * the user's own folder ahead of the system ones. The identifier is checked before it becomes part
 * of a path.
 */
#include "platform/desktop/freedesktop_package_manager.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform::desktop {

namespace {

std::string env_or_empty(const char* name) {
  // getenv gives null for an unset variable, from which a std::string must not be built.
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace

FreedesktopPackageManager::FreedesktopPackageManager(const std::string& xdg_data_home,
                                                     const std::string& home,
                                                     const std::string& xdg_data_dirs) {
  // The XDG base directory rules say a relative path in these variables is to be ignored.
  if (absolute(xdg_data_home))
    dirs_.push_back(xdg_data_home);
  else if (absolute(home))
    dirs_.push_back(home + "/.local/share");
  const std::string list = xdg_data_dirs.empty() ? "/usr/local/share:/usr/share" : xdg_data_dirs;
  std::size_t at = 0;
  // For "/a:/b" the colon is at 2, then min() turns npos into 5, and at becomes 6, which ends the
  // loop. Empty pieces fail absolute() and are dropped.
  while (at <= list.size()) {
    const std::size_t colon = std::min(list.find(':', at), list.size());
    const std::string dir = list.substr(at, colon - at);
    if (absolute(dir)) dirs_.push_back(dir);
    at = colon + 1;
  }
}

FreedesktopPackageManager FreedesktopPackageManager::from_environment() {
  return FreedesktopPackageManager(env_or_empty("XDG_DATA_HOME"), env_or_empty("HOME"),
                                   env_or_empty("XDG_DATA_DIRS"));
}

bool FreedesktopPackageManager::plain_identifier(const std::string& id) {
  if (id.empty() || id.size() > 255 || id.front() == '.') return false;
  for (const char ch : id) {
    const auto c = static_cast<unsigned char>(ch);
    // Refusing "/" keeps the lookup inside the applications folder.
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

bool FreedesktopPackageManager::has_launch_intent(const std::string& package_id) const {
  if (!plain_identifier(package_id)) return false;
  // With an error code, a missing or unreadable folder counts as no match instead of throwing, and
  // the search goes on.
  std::error_code ec;
  for (const std::string& dir : dirs_)
    if (std::filesystem::is_regular_file(dir + "/applications/" + package_id + ".desktop", ec))
      return true;
  return false;
}

}  // namespace platform::desktop
