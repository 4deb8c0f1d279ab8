#include "platform/desktop/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::desktop {

namespace {

// The store file opened for locking, made when it is missing; -1 and errno when it cannot be.
int open_store_file(const std::string& path, bool* made) {
  // No blocking on a pipe put there after the path was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) {
    *made = false;
    return fd;
  }
  *made = true;
  const int made_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made_fd >= 0 || errno != EEXIST) return made_fd;
  // A symlink to a store yet to be made: the file is made where it points, as SQLite would.
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    errno = EEXIST;  // made or removed meanwhile: tried again
    return -1;
  }
  *made = false;
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool same_file(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<StoreLock> StoreLock::take(const std::string& store_path, std::string* problem,
                                           bool* disk_full) {
  auto taken = std::unique_ptr<StoreLock>(new StoreLock(store_path));
  if (!taken->lock(problem, disk_full)) return nullptr;
  return taken;
}

bool StoreLock::follow(std::string* problem) { return lock(problem); }

bool StoreLock::lock(std::string* problem, bool* disk_full) {
  // Another copy may move the file aside or make it between the open and the lock; then the file
  // this copy locked is no longer the store, and it tries the one that is.
  for (int attempt = 0; attempt < 8; ++attempt) {
    bool made = false;
    const int fd = open_store_file(path_, &made);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (disk_full) *disk_full = errno == ENOSPC || errno == EDQUOT;
      *problem = "cannot open the preference store " + path_ + ": " + std::strerror(errno);
      return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      *problem = "cannot use the preference store " + path_ + ": is not a regular file";
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      *problem = error == EWOULDBLOCK ? "the preference store " + path_ +
                                            " is in use by another copy of the game; close it first"
                                      : "cannot lock " + path_ + ": " + std::strerror(error);
      return false;
    }
    if (same_file(fd, path_)) {
      held_.push_back({fd, made});
      return true;
    }
    ::close(fd);
  }
  *problem = "cannot lock " + path_ + ": it keeps being replaced";
  return false;
}

StoreLock::~StoreLock() {
  for (const Held& held : held_) ::close(held.fd);
}

}  // namespace platform::desktop
