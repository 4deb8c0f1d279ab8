#pragma once

// Preferences in one SQLite file (WAL, synchronous NORMAL) with the schema
//   CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL
//     CHECK (type IN ('int','float','string')), value NOT NULL)
// A file that SQLite cannot open as a database, that fails its integrity check, whose prefs table
// declares other columns or types, that holds anything the game did not make (a trigger, a view,
// an index, another table) or that is some other program's database is moved aside (never
// deleted) and logged, and a fresh store begins with every row of it that still reads. A single
// row of the wrong kind is no reason for that: it is reported as a row problem.

#include <memory>
#include <optional>
#include <string>

#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"

struct sqlite3;

namespace platform::desktop {

class StoreLock;

class SqlitePrefBackend final : public engine::PrefBackend {
 public:
  // Opens (or creates) the file at path. Returns nullptr and sets error when the path cannot be
  // used at all (no such directory, no permission); a file that is not a store is moved aside.
  // With a lock, the fresh file that replaces one set aside is locked too. disk_full: whether an
  // open that failed did so for lack of room on the disk.
  static std::unique_ptr<SqlitePrefBackend> open(const std::string& path,
                                                 std::string* error = nullptr,
                                                 StoreLock* lock = nullptr,
                                                 bool* disk_full = nullptr);
  // Why path cannot hold a store at all (no such directory, not a regular file, no permission),
  // found without opening or creating anything; empty when it can.
  static std::string unusable_reason(const std::string& path);
  ~SqlitePrefBackend() override;
  SqlitePrefBackend(const SqlitePrefBackend&) = delete;
  SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

  engine::PrefRows load() override;
  bool write(const std::vector<engine::PrefChange>& changes, std::string* error) override;
  const std::string& location() const override { return path_; }

  // Where a damaged file was moved to at open, if it was.
  const std::optional<std::string>& moved_aside_to() const { return moved_aside_to_; }
  // The rows of the file set aside that still read, for the fresh store; handed over once.
  engine::PrefValues take_salvaged() { return std::move(salvaged_); }

  struct Statements;

 private:
  SqlitePrefBackend();
  // Judges the opened file, reading only, then readies it for writing. On failure: the reason,
  // and whether the file is no store at all (to be moved aside) rather than unusable.
  bool attach(std::string* reason, bool* not_a_store, int* code);
  // One try at writing the changes in a transaction: SQLITE_DONE, or the failure (rolled back,
  // its message in last_error_).
  int write_once(const std::vector<engine::PrefChange>& changes);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::optional<std::string> moved_aside_to_;
  engine::PrefValues salvaged_;
  // The rows read while judging the file, handed over by the first load().
  std::optional<engine::PrefRows> first_load_;
  std::string last_error_;
};

// The native hosts' store: opens (or creates) the SQLite store at path. Returns nullptr and sets
// error when the path cannot be used at all (no such directory, no permission); a corrupt file is
// moved aside, and the rows of it that still read are carried into the fresh store.
std::unique_ptr<engine::PrefStore> open_sqlite_store(const std::string& path,
                                                     std::string* error = nullptr,
                                                     StoreLock* lock = nullptr,
                                                     bool* disk_full = nullptr);

}  // namespace platform::desktop
