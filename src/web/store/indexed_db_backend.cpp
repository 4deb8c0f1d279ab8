/*
 * Loads preferences from the rows the page read before the game started, and hands later changes
 * back as batches. The page's JSON reply is parsed into an OpenedDatabase, which load() uses
 * either to carry localStorage over or to decode row by row. Both load() and write() reach the
 * page through send().
 */
#include "web/store/indexed_db_backend.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/store/aside_stamp.h"
#include "platform/text/json_members.h"
#include "platform/text/json_text.h"
#include "web/store/local_storage_backend.h"
#include "web/store/pref_entry.h"

namespace web {

namespace {

using nlohmann::json;

// clang-format off
EM_JS(char*, js_db_opened, (), {
  const t = Module.storeOpened ? JSON.stringify(Module.storeOpened) : "";
  const n = lengthBytesUTF8(t) + 1;
  const p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});

EM_JS(int, js_db_save, (const char* changes, const char* aside, int carried), {
  if (!window.mosquitoStore) return 0;
  return mosquitoStore.save(JSON.parse(UTF8ToString(changes)), JSON.parse(UTF8ToString(aside)),
                            !!carried) ? 1 : 0;
});
EM_JS(int, js_db_refusing, (), {
  return window.mosquitoStore && mosquitoStore.state.refusing ? 1 : 0;
});
// clang-format on

std::string dump(const json& value) {
  // Text that is not UTF-8 cannot be JSON; such bytes become U+FFFD rather than failing the save.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Each change is a pair, [key, text] or [key, null] for a key without a value. The text is itself
// JSON held as a string, so it is escaped once more inside the batch.
bool send(const json& changes, const json& aside, bool carried) {
  // Both dumped temporaries live until the call returns, and the page copies the texts out before
  // that.
  return js_db_save(dump(changes).c_str(), dump(aside).c_str(), carried ? 1 : 0) != 0;
}

}  // namespace

OpenedDatabase parse_opened_database(const std::string& json_text) {
  OpenedDatabase opened;
  std::string error;
  const std::optional<json> doc =
      platform::parse_json_object(json_text, &error, "the page's store reply");
  if (!doc) {
    opened.problem = "the page did not open the database (" + error + ")";
    return opened;
  }
  bool ok = false;
  const json* rows = nullptr;
  const std::optional<platform::JsonProblem> wrong = platform::read_members(
      *doc, {platform::json_flag("ok", ok), platform::json_text("problem", opened.problem),
             platform::json_flag("legacy", opened.legacy), platform::json_object("rows", rows)});
  if (wrong) {
    opened.problem = "the page's store reply is unusable: " + wrong->must_be();
    // The flag may already have been read when another member failed; an unusable reply must not
    // start the carry-over.
    opened.legacy = false;
    return opened;
  }
  opened.ok = ok;
  if (!ok && opened.problem.empty()) opened.problem = "the database cannot be opened";
  // rows points into doc, so the texts are copied out before doc goes. Values that are not strings
  // are skipped: {"a":"1","b":2} yields only a.
  if (rows)
    for (const auto& [key, text] : rows->items())
      if (text.is_string()) opened.rows[key] = text.get<std::string>();
  return opened;
}

OpenedDatabase opened_database() {
  char* text = js_db_opened();
  const std::string out(text ? text : "");
  // The page allocated this text with _malloc, so it is freed here, after the copy.
  std::free(text);
  return parse_opened_database(out);
}

IndexedDbBackend::IndexedDbBackend(OpenedDatabase opened) : opened_(std::move(opened)) {}

engine::PrefRows IndexedDbBackend::load() {
  engine::PrefRows rows;
  if (opened_.legacy) {
    // The older store's own reading moves an unreadable document aside in localStorage.
    BrowserLocalStorage storage;
    // Holds a reference to storage, which must therefore be declared first and destroyed last.
    LocalStorageBackend legacy(storage);
    rows = legacy.load();
    json all = json::array();
    for (const auto& [key, value] : rows.values) all.push_back({key, dump(encode_entry(value))});
    engine::log_line("Preference store " + location_ + ": carrying over " +
                     std::to_string(rows.values.size()) + " keys from localStorage");
    send(all, json::array(), true);
    opened_.rows.clear();
    return rows;
  }

  // Explicit arrays make an empty batch dump as [] rather than null.
  json removed = json::array();
  json aside = json::array();
  const std::string stamp = engine::aside_stamp();
  for (const auto& [key, text] : opened_.rows) {
    // Stands when the text does not parse; decode_entry can replace it with its own reason.
    std::string reason = "not JSON";
    if (const std::optional<json> entry = platform::parse_json(text)) {
      if (std::optional<engine::PrefValue> value = decode_entry(*entry, &reason)) {
        rows.values[key] = std::move(*value);
        continue;
      }
    }
    rows.problems.push_back({key, reason});
    // Removal and set-aside copy go in the same send: a damaged "coins" gives [coins, null] here
    // and its untouched text under coins.damaged-<stamp> below.
    removed.push_back({key, nullptr});
    aside.push_back({key + ".damaged-" + stamp, text});
  }
  opened_.rows.clear();
  if (!removed.empty()) send(removed, aside, false);
  return rows;
}

bool IndexedDbBackend::refusing() const { return js_db_refusing() != 0; }

bool IndexedDbBackend::write(const std::vector<engine::PrefChange>& changes, std::string* error) {
  json batch = json::array();
  for (const engine::PrefChange& change : changes) {
    if (change.value)
      batch.push_back({change.key, dump(encode_entry(*change.value))});
    else
      batch.push_back({change.key, nullptr});
  }
  // True means the page took the batch, not that the browser has committed it.
  if (send(batch, json::array(), false)) return true;
  if (error) *error = "the database is closed";
  return false;
}

}  // namespace web
