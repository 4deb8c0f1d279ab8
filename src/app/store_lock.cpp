#include "app/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::unique_ptr<StoreLock> StoreLock::take(const std::string& store_path, std::string* problem) {
  const std::string path = store_path + ".lock";
  // A copy that ends removes the file while it holds the lock, so the file this copy locked may
  // already be gone from its name; then it locks the new one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      *problem = "cannot make the lock file " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      *problem = error == EWOULDBLOCK ? "the preference store " + store_path +
                                            " is in use by another copy of the game; close it first"
                                      : "cannot lock " + path + ": " + std::strerror(error);
      return nullptr;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return std::unique_ptr<StoreLock>(new StoreLock(fd, path));
    ::close(fd);
  }
  *problem = "cannot lock " + path + ": it keeps being replaced";
  return nullptr;
}

StoreLock::~StoreLock() {
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace app
