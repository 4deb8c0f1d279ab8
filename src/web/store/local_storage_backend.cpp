/*
 * Keeps all preferences as one JSON document under a single localStorage key. load() must come
 * before write(): it fills values_, the copy of the stored entries that write() changes and stores
 * again in full, so writing first would replace the document with the changes alone. What load()
 * cannot read is copied under an aside key. The page functions catch the browser's exceptions and
 * report failure through their results, since storage may be switched off or full.
 */
#include "web/store/local_storage_backend.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/store/aside_stamp.h"
#include "web/store/pref_entry.h"

namespace web {

namespace {

using nlohmann::json;

constexpr int kFormat = 1;

// Writes the same shape that load() demands: an object with the format number and a prefs object.
std::string serialise(const engine::PrefValues& values) {
  json prefs = json::object();
  for (const auto& [key, value] : values) prefs[key] = encode_entry(value);
  // Text that is not UTF-8 cannot be JSON; such bytes become U+FFFD rather than failing the save.
  return json{{"format", kFormat}, {"prefs", std::move(prefs)}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Each returns text on the heap (the caller frees it) or null.
// clang-format off
EM_JS(char*, js_storage_get, (const char* key), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    // An absent key becomes a null pointer, while an empty value still gets its one-byte string,
    // so get() can tell nullopt from empty text.
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    // Storage that refuses to be read looks the same as a missing key.
    return 0;
  }
});
// clang-format on

// clang-format off
EM_JS(char*, js_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    // The message goes back on the heap and doubles as the failure signal; null means the value
    // was stored.
    const m = String(e && e.name ? e.name + ": " + e.message : e);
    const n = lengthBytesUTF8(m) + 1;
    const p = _malloc(n);
    stringToUTF8(m, p, n);
    return p;
  }
});
// clang-format on

// clang-format off
EM_JS(void, js_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});
// clang-format on

std::optional<std::string> BrowserLocalStorage::get(const std::string& key) {
  char* text = js_storage_get(key.c_str());
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

bool BrowserLocalStorage::set(const std::string& key, const std::string& value,
                              std::string* error) {
  char* problem = js_storage_set(key.c_str(), value.c_str());
  if (!problem) return true;
  if (error) *error = problem;
  // The message is freed here whether or not the caller asked for it.
  std::free(problem);
  return false;
}

void BrowserLocalStorage::remove(const std::string& key) { js_storage_remove(key.c_str()); }

// location_ is built from the member key_, as the parameter has been moved from; key_ must
// therefore be declared before location_.
LocalStorageBackend::LocalStorageBackend(KeyValueStorage& storage, std::string key)
    : storage_(storage), key_(std::move(key)), location_("localStorage[" + key_ + "]") {}

// Finds a name that does not overwrite an earlier copy made under the same stamp: when the base
// name is taken it tries -2, then -3 and so on, up to a fixed limit.
std::string LocalStorageBackend::aside_key(const std::string& what) {
  const std::string base = key_ + "." + what + "-" + engine::aside_stamp();
  std::string candidate = base;
  for (int n = 2; storage_.get(candidate) && n < 1000; ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

engine::PrefRows LocalStorageBackend::load() {
  engine::PrefRows rows;
  // Loading again starts afresh, so no entry from an earlier load reaches the next write.
  values_.clear();
  const std::optional<std::string> text = storage_.get(key_);
  if (!text) return rows;

  // Exceptions are off, so bad text gives a discarded value. The object test has to come before
  // value(), which throws on anything else; a missing format reads as 0 and is refused.
  const json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.value("format", 0) != kFormat ||
      !doc.contains("prefs") || !doc["prefs"].is_object()) {
    const std::string aside = aside_key("corrupt");
    std::string error;
    if (storage_.set(aside, *text, &error)) {
      // Removed only after the copy is stored, so a full storage cannot cost the player the only
      // text.
      storage_.remove(key_);
      moved_aside_to_ = aside;
      engine::log_line("Preference store " + location_ +
                       " is not a readable store; moved aside to " + aside +
                       " and a fresh store begins");
    } else {
      // Kept where it is: the first save replaces it, but nothing is thrown away unasked before.
      engine::log_line("Preference store " + location_ +
                       " is not a readable store and cannot be moved aside (" + error +
                       "); a fresh store begins");
    }
    return rows;
  }

  json damaged = json::object();
  for (const auto& [key, entry] : doc["prefs"].items()) {
    std::string reason;
    if (std::optional<engine::PrefValue> value = decode_entry(entry, &reason)) {
      // Copied here first, because the next line moves the value away.
      values_[key] = *value;
      rows.values[key] = std::move(*value);
    } else {
      // Left out of values_, so the next write drops this entry from the main document; the aside
      // copy is what preserves it.
      damaged[key] = entry;
      rows.problems.push_back({key, reason});
    }
  }
  if (!damaged.empty()) {
    // The damaged entries keep a copy of their own; the store goes on without them.
    std::string error;
    const std::string aside = aside_key("damaged");
    if (!storage_.set(aside, damaged.dump(-1, ' ', false, json::error_handler_t::replace), &error))
      engine::log_line("Preference store " + location_ + ": damaged entries cannot be set aside (" +
                       error + ")");
  }
  return rows;
}

bool LocalStorageBackend::write(const std::vector<engine::PrefChange>& changes,
                                std::string* error) {
  // Changes go into a copy, and values_ takes it over only after the storage accepts the text.
  // After a failed save values_ still matches what is stored, and the caller can send the same
  // changes again.
  engine::PrefValues next = values_;
  for (const engine::PrefChange& change : changes) {
    if (change.value)
      next[change.key] = *change.value;
    else
      next.erase(change.key);
  }
  if (!storage_.set(key_, serialise(next), error)) return false;
  values_ = std::move(next);
  return true;
}

}  // namespace web
