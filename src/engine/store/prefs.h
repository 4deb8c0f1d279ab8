#pragma once

// The preference store: int32, float32 and text values by key. An absent key (or one holding
// another kind) reads 0, 0.0 or the empty text. Writes stay in memory until save(), which writes
// only the changed keys in one transaction and touches the file not at all when nothing changed.
//
// On disk it is SQLite (WAL, synchronous NORMAL) with the schema
//   CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL
//     CHECK (type IN ('int','float','string')), value NOT NULL)
// A file that is not a readable store is moved aside (never deleted), logged, and a fresh store
// begins.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class PrefStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  // An in-memory store, never written anywhere (tests, and the world's default).
  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens (or creates) the store at path. Returns nullptr and sets error when the path cannot be
  // used at all (no such directory, no permission); a corrupt file is moved aside instead.
  static std::unique_ptr<PrefStore> open(const std::string& path, std::string* error = nullptr);

  std::int32_t get_int(const std::string& key) const;
  float get_float(const std::string& key) const;
  std::string get_string(const std::string& key) const;
  void set_int(const std::string& key, std::int32_t value);
  void set_float(const std::string& key, float value);
  void set_string(const std::string& key, const std::string& value);
  void delete_key(const std::string& key);
  // Writes the changes since the last save. False (with a log line) when the disk write failed;
  // the changes stay pending so a later save can write them.
  bool save();

  bool has_unsaved_changes() const { return !dirty_.empty(); }
  std::size_t size() const { return values_.size(); }
  const std::string& path() const { return path_; }
  // Where a corrupt file was moved to at open, if it was.
  const std::optional<std::string>& moved_aside_to() const { return moved_aside_to_; }
  // Number of save() calls that wrote to disk (for tests and benchmarks).
  std::uint64_t disk_writes() const { return disk_writes_; }

 private:
  struct Statements;
  // Opens path_ and loads every key. On failure: the reason, and whether the file is no store at
  // all (to be moved aside) rather than a place that cannot be used.
  bool attach(std::string* reason, bool* not_a_store);
  void put(const std::string& key, Value value);
  void mark(const std::string& key);

  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;
  std::string path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statements> statements_;
  std::optional<std::string> moved_aside_to_;
  std::uint64_t disk_writes_ = 0;
};

}  // namespace engine
