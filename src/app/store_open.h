#pragma once

// Opening the player's store for a run: its folder, the lock that keeps a second copy of the game
// off it, and the SQLite file. What stops a run is one line for the player and an exit status.

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/store_lock.h"

namespace app {

// A bad option's status, and the status of a store the disk has no room to open.
constexpr int kUsageError = 2;
constexpr int kDiskFull = 3;

// The store and its lock, held until the process ends (the lock last, after the final save).
struct OpenedStore {
  std::unique_ptr<platform::desktop::StoreLock> lock;
  std::unique_ptr<engine::PrefStore> store;
  // Without a store: the line that says why, and the status to exit with.
  std::string problem;
  int exit_status = 0;
};

OpenedStore open_store(const Options& options);

}  // namespace app
