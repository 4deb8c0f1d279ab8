#pragma once

// A small disk for SQLite, without root: while a QuotaVfs lives it is SQLite's default file
// system, passing everything to the real one but refusing (SQLITE_FULL, as a full disk does) any
// write or truncation that would make the files it has seen hold more than the quota in all.
// Writes inside a file's present size take no new room, as on a real disk. The shared-memory
// index beside a WAL store is not counted: SQLite sizes it itself, and it lives in memory pages.
// It also counts what reaches the files, as the benchmarks measure it: bytes written and syncs.

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>

namespace test_support {

class QuotaVfs {
 public:
  explicit QuotaVfs(sqlite3_int64 quota) : quota_(quota) {
    sqlite3_initialize();
    // The real file system has to be looked up before this one is registered as the default;
    // afterwards the same lookup would return this wrapper and its calls would forward to
    // themselves.
    real_ = sqlite3_vfs_find(nullptr);
    active() = this;
    vfs_ = *real_;
    // Version 2 ends at xCurrentTimeInt64, so SQLite does not use the system call hooks that the
    // copy above may have brought along from a version 3 file system.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes for each open file: the File header first, then the room
    // the real file system needs for its own file object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "quota-test";
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.xOpen = &QuotaVfs::open;
    vfs_.xDelete = &QuotaVfs::remove;
    // The forwarding callbacks pass real() instead of the pointer they receive, because the real
    // file system expects its own structure and pAppData, not the ones set here.
    vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return real()->xAccess(real(), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
      return real()->xFullPathname(real(), name, size, out);
    };
    vfs_.xRandomness = [](sqlite3_vfs*, int n, char* out) {
      return real()->xRandomness(real(), n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs*, int us) { return real()->xSleep(real(), us); };
    vfs_.xCurrentTime = [](sqlite3_vfs*, double* out) { return real()->xCurrentTime(real(), out); };
    vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
      return real()->xGetLastError(real(), n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
      return real()->xCurrentTimeInt64(real(), out);
    };
    // The 1 makes this the default, so connections opened without naming a file system go through
    // it.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~QuotaVfs() {
    sqlite3_vfs_unregister(&vfs_);
    active() = nullptr;
  }
  // SQLite holds the address of vfs_ and active() points at this object, so it must stay where it
  // was built.
  QuotaVfs(const QuotaVfs&) = delete;
  QuotaVfs& operator=(const QuotaVfs&) = delete;

  void set_quota(sqlite3_int64 quota) { quota_ = quota; }
  // Bytes the files seen so far hold.
  sqlite3_int64 used() const {
    sqlite3_int64 sum = 0;
    for (const auto& [name, size] : sizes_) sum += size;
    return sum;
  }
  int refusals() const { return refusals_; }
  // Bytes handed to writes that went through, and syncs asked for (fsync or fdatasync each).
  sqlite3_int64 bytes_written() const { return bytes_written_; }
  long syncs() const { return syncs_; }

 private:
  struct File {
    sqlite3_file base;
    char name[512];
    // The real file object starts right behind this header, in the extra bytes requested through
    // szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static QuotaVfs*& active() {
    static QuotaVfs* vfs = nullptr;
    return vfs;
  }
  static sqlite3_vfs* real() { return active()->real_; }
  static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  // Whether a file may grow from its size to end.
  bool may_grow(const std::string& name, sqlite3_int64 end) {
    const sqlite3_int64 size = sizes_[name];
    // With a quota of 100 and files of 40 and 30 bytes, growing the second to 60 adds 30 and just
    // fits at 100; growing it to 61 is refused. Shrinking or rewriting passes even when the quota
    // is already exceeded.
    if (end <= size || used() + (end - size) <= quota_) return true;
    ++refusals_;
    return false;
  }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    File* q = file(f);
    // Null methods tell SQLite that there is nothing to close, which must hold if the real open
    // fails below.
    q->base.pMethods = nullptr;
    std::strncpy(q->name, name ? name : "", sizeof(q->name) - 1);
    // strncpy adds no terminator when the name fills the buffer.
    q->name[sizeof(q->name) - 1] = '\0';
    const int rc = real()->xOpen(real(), name, q->real(), flags, out);
    if (rc != SQLITE_OK || !q->real()->pMethods) return rc;
    q->base.pMethods = &methods();
    sqlite3_int64 size = 0;
    // Content from before the open counts too: a store that already holds 4096 bytes uses 4096 of
    // the quota at once.
    if (q->real()->pMethods->xFileSize(q->real(), &size) == SQLITE_OK && name)
      active()->sizes_[q->name] = size;
    return rc;
  }

  static int remove(sqlite3_vfs*, const char* name, int sync_dir) {
    const int rc = real()->xDelete(real(), name, sync_dir);
    // Only a successful delete gives the room back; closing a file leaves its size in the table.
    if (rc == SQLITE_OK) active()->sizes_.erase(name);
    return rc;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) {
          File* q = file(f);
          const int rc = q->real()->pMethods->xClose(q->real());
          return rc;
        },
        [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
          return file(f)->real()->pMethods->xRead(file(f)->real(), out, n, at);
        },
        [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
          File* q = file(f);
          if (!active()->may_grow(q->name, at + n)) return SQLITE_FULL;
          const int rc = q->real()->pMethods->xWrite(q->real(), in, n, at);
          sqlite3_int64& size = active()->sizes_[q->name];
          if (rc == SQLITE_OK && at + n > size) size = at + n;
          if (rc == SQLITE_OK) active()->bytes_written_ += n;
          return rc;
        },
        [](sqlite3_file* f, sqlite3_int64 to) {
          File* q = file(f);
          if (!active()->may_grow(q->name, to)) return SQLITE_FULL;
          const int rc = q->real()->pMethods->xTruncate(q->real(), to);
          if (rc == SQLITE_OK) active()->sizes_[q->name] = to;
          return rc;
        },
        [](sqlite3_file* f, int flags) {
          ++active()->syncs_;
          return file(f)->real()->pMethods->xSync(file(f)->real(), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* out) {
          return file(f)->real()->pMethods->xFileSize(file(f)->real(), out);
        },
        [](sqlite3_file* f, int lock) {
          return file(f)->real()->pMethods->xLock(file(f)->real(), lock);
        },
        [](sqlite3_file* f, int lock) {
          return file(f)->real()->pMethods->xUnlock(file(f)->real(), lock);
        },
        [](sqlite3_file* f, int* out) {
          return file(f)->real()->pMethods->xCheckReservedLock(file(f)->real(), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
          return file(f)->real()->pMethods->xFileControl(file(f)->real(), op, arg);
        },
        [](sqlite3_file* f) { return file(f)->real()->pMethods->xSectorSize(file(f)->real()); },
        [](sqlite3_file* f) {
          return file(f)->real()->pMethods->xDeviceCharacteristics(file(f)->real());
        },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
          return file(f)->real()->pMethods->xShmMap(file(f)->real(), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return file(f)->real()->pMethods->xShmLock(file(f)->real(), offset, n, flags);
        },
        [](sqlite3_file* f) { file(f)->real()->pMethods->xShmBarrier(file(f)->real()); },
        [](sqlite3_file* f, int remove) {
          return file(f)->real()->pMethods->xShmUnmap(file(f)->real(), remove);
        },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
          return file(f)->real()->pMethods->xFetch(file(f)->real(), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) {
          return file(f)->real()->pMethods->xUnfetch(file(f)->real(), at, p);
        },
    };
    return m;
  }

  sqlite3_int64 quota_;
  int refusals_ = 0;
  sqlite3_int64 bytes_written_ = 0;
  long syncs_ = 0;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::map<std::string, sqlite3_int64> sizes_;
};

}  // namespace test_support
