#pragma once

// One running copy of the game per store: an advisory lock on a file beside the store
// ("<store>.lock"), taken before the store is read and held for the whole run. The system lets go
// of it when the process ends, however it ends, so a killed run never leaves the store locked.
// Tools and tests that only read the store do not take it.

#include <memory>
#include <string>

namespace app {

class StoreLock {
 public:
  // The lock of the store at store_path, or nullptr with a one-line problem: another copy holds
  // it, or the lock file cannot be made.
  static std::unique_ptr<StoreLock> take(const std::string& store_path, std::string* problem);
  // Removes the lock file while still holding it, then lets go.
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  StoreLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace app
