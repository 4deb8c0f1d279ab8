#include "app/store_open.h"

#include <filesystem>
#include <system_error>

#include "platform/desktop/store/sqlite_backend.h"

namespace app {

namespace {

OpenedStore refused(std::string problem, int status) {
  OpenedStore refusal;
  refusal.problem = "mosquito: " + std::move(problem);
  refusal.exit_status = status;
  return refusal;
}

// The player's words for a disk with no room left, naming the folder they can make room in.
OpenedStore disk_full(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  const fs::space_info space = fs::space(dir, ec);
  const std::string free_text =
      ec ? "" : " (" + std::to_string(space.available / 1024) + " KB free)";
  return refused("the disk is full: there is no room to keep your progress in " + dir.string() +
                     free_text + "; free some space and start the game again",
                 kDiskFull);
}

}  // namespace

OpenedStore open_store(const Options& options) {
  const std::string& path = options.prefs_path;
  if (options.default_prefs_path) {
    // Only the default place is ours to create; a chosen path must already have its directory.
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      if (ec == std::errc::no_space_on_device) return disk_full(path);
      return refused("cannot use the preference store " + dir.string() +
                         ": cannot create the directory (" + ec.message() + ")",
                     kUsageError);
    }
  }
  // Checked before the lock opens (and may make) the store file, which must not appear in /dev or
  // a folder that is not there.
  if (std::string reason = platform::desktop::SqlitePrefBackend::unusable_reason(path);
      !reason.empty())
    return refused("cannot use the preference store " + path + ": " + reason, kUsageError);
  OpenedStore opened;
  std::string problem;
  bool full = false;
  opened.lock = platform::desktop::StoreLock::take(path, &problem, &full);
  if (!opened.lock) return full ? disk_full(path) : refused(problem, kUsageError);
  opened.store = platform::desktop::open_sqlite_store(path, &problem, opened.lock.get(), &full);
  if (!opened.store) {
    return full ? disk_full(path)
                : refused("cannot use the preference store " + problem, kUsageError);
  }
  return opened;
}

}  // namespace app
