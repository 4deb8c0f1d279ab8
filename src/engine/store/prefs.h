#pragma once

// The preference store: int32, float32 and text values by key. An absent key (or one holding
// another kind) reads 0, 0.0 or the empty text. Writes stay in memory until save(), which hands
// only the changed keys to the backend in one batch and does nothing when nothing changed.
//
// A stored row that cannot be read as its kind reads as absent, is logged once when the store
// loads, and is replaced by the next write of its key; the other keys are kept.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/store/pref_backend.h"

namespace engine {

class PrefStore {
 public:
  using Value = PrefValue;

  // An in-memory store, never written anywhere (tests, and the world's default).
  PrefStore();
  // A store kept by backend; its rows are loaded here. moved_aside_to: where the backend set an
  // unreadable store aside when it opened, if it did.
  explicit PrefStore(std::unique_ptr<PrefBackend> backend,
                     std::optional<std::string> moved_aside_to = std::nullopt);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  std::int32_t get_int(const std::string& key) const;
  float get_float(const std::string& key) const;
  // True when key holds a float, 0.0 included: a player's 0 is a value, not a missing key.
  bool has_float(const std::string& key) const;
  std::string get_string(const std::string& key) const;
  void set_int(const std::string& key, std::int32_t value);
  void set_float(const std::string& key, float value);
  void set_string(const std::string& key, const std::string& value);
  void delete_key(const std::string& key);
  // Writes the changes since the last save. False when the write failed; the changes stay
  // pending so a later save can write them. The first failure of a run of them is logged, and so
  // is the save that ends it.
  bool save();

  bool has_unsaved_changes() const { return !dirty_.empty(); }
  // True from a save the store did not take (a full disk) until one goes through.
  bool save_failing() const { return failed_saves_ > 0 || (backend_ && backend_->refusing()); }
  std::size_t size() const { return values_.size(); }
  // The backend's place (the file path), empty for an in-memory store.
  const std::string& path() const;
  // Where a corrupt file was moved to at open, if it was.
  const std::optional<std::string>& moved_aside_to() const { return moved_aside_to_; }
  // Number of save() calls that wrote to the backend (for tests and benchmarks).
  std::uint64_t disk_writes() const { return disk_writes_; }

 private:
  void put(const std::string& key, Value value);
  void mark_dirty(const std::string& key);
  void clear_dirty();

  PrefValues values_;
  std::set<std::string, std::less<>> dirty_;
  // Kept between saves so that a save every frame (the bite does one) allocates nothing.
  std::vector<std::set<std::string, std::less<>>::node_type> spare_;
  std::vector<PrefChange> changes_;
  // Keys whose stored row could not be read: still on the backend until written or deleted.
  std::set<std::string, std::less<>> unreadable_;
  std::unique_ptr<PrefBackend> backend_;
  std::optional<std::string> moved_aside_to_;
  std::uint64_t disk_writes_ = 0;
  // Saves failed since the last one that went out.
  std::uint64_t failed_saves_ = 0;
};

}  // namespace engine
