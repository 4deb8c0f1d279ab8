#include "engine/store/prefs.h"

#include <cstring>

#include "engine/base/log.h"

namespace engine {

namespace {

// Same kind and same bits: writing it again would change nothing on disk.
bool same_value(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a))
    // memcmp rather than std::bit_cast, which LLVM 14's library (the web build's) lacks.
    return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

// A key as a log line can show it: a stored key may hold line breaks or other control bytes.
std::string printable(const std::string& key) {
  std::string out;
  for (const char c : key) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return out;
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend,
                     std::optional<std::string> moved_aside_to)
    : backend_(std::move(backend)), moved_aside_to_(std::move(moved_aside_to)) {
  if (!backend_) return;
  PrefRows rows = backend_->load();
  values_ = std::move(rows.values);
  for (const PrefRowProblem& problem : rows.problems) {
    if (problem.key)
      log_line("Preference store " + backend_->location() + ": key '" + printable(*problem.key) +
               "' is " + problem.reason + "; it reads as absent until written again");
    else
      log_line("Preference store " + backend_->location() + ": " + problem.reason +
               "; it is ignored");
    if (problem.key) unreadable_.insert(*problem.key);
  }
}

PrefStore::~PrefStore() = default;

const std::string& PrefStore::path() const {
  static const std::string none;
  return backend_ ? backend_->location() : none;
}

std::int32_t PrefStore::get_int(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : 0;
}

float PrefStore::get_float(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

bool PrefStore::has_float(const std::string& key) const {
  const auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second);
}

std::string PrefStore::get_string(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

void PrefStore::put(const std::string& key, Value value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (same_value(it->second, value)) return;
    it->second = std::move(value);
  } else {
    values_.emplace(key, std::move(value));
  }
  mark_dirty(key);
}

void PrefStore::mark_dirty(const std::string& key) {
  if (dirty_.contains(key)) return;
  if (spare_.empty()) {
    dirty_.insert(key);
    return;
  }
  // A node of an earlier save keeps its memory, so a save every frame does not allocate.
  auto node = std::move(spare_.back());
  spare_.pop_back();
  node.value() = key;
  dirty_.insert(std::move(node));
}

void PrefStore::clear_dirty() {
  while (!dirty_.empty()) spare_.push_back(dirty_.extract(dirty_.begin()));
}

void PrefStore::set_int(const std::string& key, std::int32_t value) { put(key, value); }
void PrefStore::set_float(const std::string& key, float value) { put(key, value); }
void PrefStore::set_string(const std::string& key, const std::string& value) { put(key, value); }

void PrefStore::delete_key(const std::string& key) {
  const bool had = values_.erase(key) > 0;
  // A key that was never saved is not on disk, unless a pending change or an unreadable row of it
  // is.
  if (had || dirty_.contains(key) || unreadable_.contains(key)) mark_dirty(key);
}

bool PrefStore::save() {
  if (dirty_.empty()) return true;
  if (!backend_) {
    clear_dirty();
    return true;
  }

  // Filled in place: the changes of the last save lend their memory to this one.
  std::vector<PrefChange>& changes = changes_;
  changes.resize(dirty_.size());
  std::size_t i = 0;
  for (const std::string& key : dirty_) {
    const auto it = values_.find(key);
    changes[i].key = key;
    if (it == values_.end())
      changes[i].value.reset();
    else
      changes[i].value = it->second;
    ++i;
  }
  std::string error;
  if (!backend_->write(changes, &error)) {
    // The bite saves every frame: one line for a run of failures, not one a frame. It must reach
    // the player even when the pilot has muted the log.
    if (failed_saves_ == 0)
      log_alert("Preference store " + backend_->location() + ": save failed (" + error +
                "); progress is kept in memory and saved as soon as the store takes it");
    ++failed_saves_;
    return false;
  }
  if (failed_saves_ > 0) {
    log_alert("Preference store " + backend_->location() + ": saved again after " +
              std::to_string(failed_saves_) + " failed saves");
    failed_saves_ = 0;
  }
  for (const std::string& key : dirty_) unreadable_.erase(key);
  clear_dirty();
  ++disk_writes_;
  return true;
}

}  // namespace engine
