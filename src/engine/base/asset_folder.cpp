/*
 * Builds an ordered list of candidate folders from the executable's path and returns the first
 * that is a directory. asset_folder() feeds that search from the running process and its
 * environment; an override skips it and is returned without a check that it exists.
 */
#include "engine/base/asset_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

// Set by the install rules: the assets folder relative to the installed executable's folder.
#ifndef MOSQUITO_INSTALLED_ASSETS
#define MOSQUITO_INSTALLED_ASSETS "../share/mosquito-bite/assets"
#endif

namespace engine {

namespace fs = std::filesystem;

std::string executable_path() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path short without an error, so a completely filled buffer counts as
  // failure. It adds no terminator either, hence the explicit length below.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string find_asset_folder(const std::string& executable, const std::string& override_dir,
                              const std::string& installed_relative) {
  std::error_code ec;
  if (!override_dir.empty()) return override_dir;
  std::vector<fs::path> candidates;
  if (!executable.empty()) {
    const fs::path bin = fs::path(executable).parent_path();
    if (!installed_relative.empty()) candidates.push_back(bin / installed_relative);
    fs::path dir = bin;
    // For /opt/game/bin/app this adds /opt/game/bin/assets, /opt/game/assets and /opt/assets.
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
      candidates.push_back(dir / "assets");
      // The root is its own parent and would otherwise be listed again.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  } else {
    // Where the system does not name the executable (the browser), the working folder holds them.
    candidates.push_back("assets");
  }
  for (const fs::path& candidate : candidates)
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
  return {};
}

std::string asset_folder() {
  const char* env = std::getenv("MOSQUITO_ASSETS_DIR");
  return find_asset_folder(executable_path(), env ? env : "", MOSQUITO_INSTALLED_ASSETS);
}

}  // namespace engine
