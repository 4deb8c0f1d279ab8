#pragma once

// One running copy of the game per store file: an advisory lock on the store file itself, taken
// before the store is read and held for the whole run. It follows the file, not its name, so a
// second copy is refused whether it names the store by another path, a symlink or a hard link.
// The system lets go of it when the process ends, however it ends, so a killed run never leaves
// the store locked. Tools and tests that only read the store do not take it.

#include <memory>
#include <string>
#include <vector>

namespace platform::desktop {

class StoreLock {
 public:
  // The lock of the store file at store_path (made, empty, when there is none yet), or nullptr
  // with a one-line problem: another copy holds it, or the file cannot be opened.
  // disk_full: whether the file could not be made for lack of room.
  static std::unique_ptr<StoreLock> take(const std::string& store_path, std::string* problem,
                                         bool* disk_full = nullptr);
  // Also locks the file now at the store's path, after the one this lock holds was moved aside
  // and a fresh one begins there. False with the problem when another copy got it first.
  bool follow(std::string* problem);
  // Whether the store file this lock holds now was made by it: no store was there before.
  bool made_the_file() const { return !held_.empty() && held_.back().made; }
  // Closing a descriptor of the store file drops the SQLite locks this process holds on it, so a
  // lock ends only after the store is closed. (A file it made for a store that could not begin is
  // removed by the store's open.)
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  explicit StoreLock(std::string path) : path_(std::move(path)) {}
  struct Held {
    int fd;
    bool made;  // this lock created the file
  };
  bool lock(std::string* problem, bool* disk_full = nullptr);

  std::string path_;
  std::vector<Held> held_;
};

}  // namespace platform::desktop
