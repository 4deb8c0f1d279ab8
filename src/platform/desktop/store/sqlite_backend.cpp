#include "platform/desktop/store/sqlite_backend.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/aside_stamp.h"
#include "platform/desktop/store/store_lock.h"

namespace platform::desktop {

namespace {

namespace fs = std::filesystem;
using engine::aside_stamp;
using engine::log_line;
using engine::PrefChange;
using engine::PrefRows;
using engine::PrefStore;
using engine::PrefValue;
using engine::PrefValues;

constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
    "CHECK (type IN ('int','float','string')), value NOT NULL)";

// Pages of write-ahead journal after which a save folds it back into the store. Each page costs
// its size plus a 24-byte header in the journal.
constexpr int kJournalPages = 32;
constexpr int kPageSize = 1024;
constexpr long kJournalBytesKept = kJournalPages * (kPageSize + 24) + 32;

// Why a file could not serve as a store: either it is not one (moved aside, fresh start) or the
// place cannot be used at all (nothing touched, open fails).
enum class Failure { None, NotAStore, Unusable };

struct OpenResult {
  Failure failure = Failure::None;
  std::string reason;
  int code = SQLITE_OK;  // SQLite's, when it failed
};

// The place was checked before the file was opened, so only a busy, full or failing disk (or
// another copy of the game holding the file) is a reason to leave a file as it is and stop. Any
// other failure of SQLite to read or set up the file is about what the file holds: a newer file
// format, a header that makes it read-only, damage.
bool is_not_a_store(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
      return false;
    default:
      return true;
  }
}

OpenResult sqlite_failure(sqlite3* db, int code, const std::string& what) {
  std::string reason = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  return {is_not_a_store(code) ? Failure::NotAStore : Failure::Unusable, std::move(reason), code};
}

// Room a store needs beyond its size to open: the shared-memory index (32 KB) and a journal of a
// few pages. An I/O error with less than this free is the disk being full.
constexpr std::uintmax_t kRoomToOpen = 128 * 1024;

// Whether a store failed to open for lack of room on its disk.
bool lacks_room(int code, const std::string& path) {
  if ((code & 0xff) == SQLITE_FULL) return true;
  if ((code & 0xff) != SQLITE_IOERR && (code & 0xff) != SQLITE_CANTOPEN) return false;
  std::error_code ec;
  fs::path dir = fs::path(path).parent_path();
  const fs::space_info space = fs::space(dir.empty() ? fs::path(".") : dir, ec);
  return !ec && space.available < kRoomToOpen;
}

// Runs one statement that yields no rows we need.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Moves path (and any journal beside it) to a free "<path>.corrupt-<UTC time>" name.
std::optional<std::string> move_aside(const std::string& path, std::string* error) {
  const std::string base = path + ".corrupt-" + aside_stamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    *error = "cannot move " + path + " aside: " + ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
  }
  return target;
}

std::string unusable_reason_of(const std::string& path) {
  if (path.empty()) return "no path given";
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return "is a directory";
    // A device or a pipe would take the writes and lose them, or block the open.
    if (!fs::is_regular_file(status)) return "is not a regular file";
  }
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return "no such directory: " + dir.string();
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "directory not writable: " + dir.string();
  if (fs::exists(status) && ::access(path.c_str(), R_OK | W_OK) != 0)
    return "no permission to read and write it";
  return {};
}

// The store's file and the journals SQLite keeps beside it that do not exist yet.
std::vector<std::string> absent_files_of(const std::string& path) {
  std::vector<std::string> absent;
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    if (!fs::exists(fs::symlink_status(file, ec))) absent.push_back(file);
  }
  return absent;
}

// Steps a kept statement once and makes it ready for the next use.
int step_once(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) rc = SQLITE_DONE;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

// A damaged index reads fine but makes every later save fail, so it counts as unreadable. The full
// check, which also compares the key index with the rows, costs nothing on a store this small.
OpenResult check_integrity(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "checking the file");
  rc = sqlite3_step(s);
  const auto* text =
      rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : nullptr;
  const std::string verdict = text ? text : "";
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return sqlite_failure(db, rc, "checking the file");
  if (verdict != "ok") return {Failure::NotAStore, "it is damaged (" + verdict + ")"};
  return {};
}

// A name from the file as a log line shows it: printable, and short.
std::string shown(const std::string& text) {
  constexpr std::size_t kShown = 40;
  std::string out;
  for (const char c : text.substr(0, kShown)) out += c >= 0x20 && c < 0x7f ? c : '?';
  return text.size() > kShown ? out + "..." : out;
}

// Whether the prefs table has the schema's columns with their declared types: a value column
// declared REAL, say, would turn every whole number into a real that no int key reads. Generated
// and hidden columns count as other columns. readable: whether the first three are the key, type
// and value columns as stored (not generated), which a salvage can read whatever else is wrong.
OpenResult check_columns(sqlite3* db, bool* readable = nullptr) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_xinfo(prefs)", -1, &s, nullptr);
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "reading the prefs table");
  struct Column {
    const char* name;
    const char* declared;
    bool not_null;
    bool key;
  };
  constexpr Column expected[] = {
      {"key", "TEXT", false, true}, {"type", "TEXT", true, false}, {"value", "", true, false}};
  std::size_t index = 0;
  std::size_t stored_by_name = 0;
  std::string problem;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* name_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const auto* declared_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const std::string name = name_text ? name_text : "";
    const std::string declared = declared_text ? declared_text : "";
    const bool stored = sqlite3_column_int(s, 6) == 0;
    const bool named = index < std::size(expected) && name == expected[index].name;
    if (named && stored) ++stored_by_name;
    if (!named || !stored || (sqlite3_column_int(s, 3) != 0) != expected[index].not_null ||
        (sqlite3_column_int(s, 5) != 0) != expected[index].key)
      problem = "its prefs table has other columns";
    else if (problem.empty() && sqlite3_stricmp(declared.c_str(), expected[index].declared) != 0)
      problem = "its prefs table declares " + name + " as '" + shown(declared) + "'";
    ++index;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return sqlite_failure(db, rc, "reading the prefs table");
  if (index != std::size(expected)) problem = "its prefs table has other columns";
  if (readable) *readable = stored_by_name == std::size(expected);
  if (!problem.empty()) return {Failure::NotAStore, problem};
  return {};
}

// Checks, reading only, that the file holds the prefs table with the schema's columns and nothing
// the game did not make, or nothing at all; nothing is written before the file is known to be a
// store. A trigger runs on every save (one running a long query would hang each one), a view or
// an index of someone else's can make saves slow or refuse them (a unique index on the values),
// and another table can make the file any size; SQLite's own statistics tables are harmless.
OpenResult inspect_schema(sqlite3* db, bool* has_table) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &s, nullptr);
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "reading the schema");
  bool has_prefs = false;
  bool has_other_table = false;
  std::string foreign;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const auto* name_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string type = type_text ? type_text : "";
    const std::string name = name_text ? name_text : "";
    if (type == "table" && name == "prefs") {
      has_prefs = true;
    } else if (type == "index" && name == "sqlite_autoindex_prefs_1") {
    } else if (type == "table" && name.starts_with("sqlite_")) {
    } else {
      has_other_table = has_other_table || type == "table";
      if (foreign.empty())
        foreign = (type == "index" ? "an " : "a ") + shown(type) + " '" + shown(name) + "'";
    }
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return sqlite_failure(db, rc, "reading the schema");

  *has_table = has_prefs;
  if (!has_prefs) {
    // Another program's database is not ours to add a table to.
    if (has_other_table) return {Failure::NotAStore, "it holds other tables and no prefs table"};
    if (!foreign.empty())
      return {Failure::NotAStore, "it holds " + foreign + " and no prefs table"};
    return {};
  }
  if (OpenResult columns = check_columns(db); columns.failure != Failure::None) return columns;
  if (!foreign.empty())
    return {Failure::NotAStore, "it holds " + foreign + " the game did not make"};
  return {};
}

OpenResult configure(sqlite3* db, bool create_table) {
  // A store is a few dozen short rows: small pages make each save's write-ahead frame cheaper
  // (only takes effect while the file is still empty).
  if (create_table) exec(db, ("PRAGMA page_size=" + std::to_string(kPageSize)).c_str());
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(s);
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const bool wal = rc == SQLITE_ROW && mode && std::string(mode) == "wal";
    rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    sqlite3_finalize(s);
    if (rc == SQLITE_OK && !wal) return {Failure::Unusable, "cannot switch to WAL journaling"};
  }
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "opening");
  rc = exec(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "setting synchronous mode");
  // The bite saves every frame. Folded back every few pages, and cut back when it is restarted,
  // the write-ahead journal stays a few times the size of the store instead of growing to SQLite's
  // default of a thousand pages, so a nearly full disk still takes every save.
  rc = exec(db, ("PRAGMA wal_autocheckpoint=" + std::to_string(kJournalPages)).c_str());
  if (rc == SQLITE_OK)
    rc = exec(db, ("PRAGMA journal_size_limit=" + std::to_string(kJournalBytesKept)).c_str());
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "bounding the journal");
  if (create_table) {
    rc = exec(db, kSchema);
    if (rc != SQLITE_OK) return sqlite_failure(db, rc, "creating the prefs table");
  }
  return {};
}

const char* storage_name(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real";
    case SQLITE_TEXT:
      return "a text";
    case SQLITE_BLOB:
      return "a blob";
    default:
      return "a null";
  }
}

// Reads one row's value as its type says, or the reason it cannot be.
std::variant<PrefValue, std::string> read_value(sqlite3_stmt* s, const std::string& type) {
  const int storage = sqlite3_column_type(s, 2);
  if (type == "int" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return std::string("an int out of the 32-bit range");
    return PrefValue(static_cast<std::int32_t>(v));
  }
  if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    const double v = sqlite3_column_double(s, 2);
    // Converting a finite double beyond float's range is undefined; infinities were saved as such.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
      return std::string("a float out of the 32-bit range");
    return PrefValue(static_cast<float>(v));
  }
  if (type == "string" && storage == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    return PrefValue(
        std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
  }
  if (type != "int" && type != "float" && type != "string") return "an unknown type '" + type + "'";
  return std::string(type == "int" ? "an " : "a ") + type + " row with " + storage_name(storage) +
         " value";
}

// Every row, each either a value or a problem. Fails only when SQLite cannot read the table.
OpenResult read_rows(sqlite3* db, PrefRows* rows) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
  if (rc != SQLITE_OK) return sqlite_failure(db, rc, "reading");
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    // The storage class first: reading a blob as text would convert it.
    const bool text_key = sqlite3_column_type(s, 0) == SQLITE_TEXT;
    const auto* key_text =
        text_key ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : nullptr;
    if (!key_text) {
      rows->problems.push_back({std::nullopt, "a row whose key is not text"});
      continue;
    }
    std::string key(key_text, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    auto value = read_value(s, type_text ? type_text : "");
    if (auto* v = std::get_if<PrefValue>(&value))
      rows->values.emplace(std::move(key), std::move(*v));
    else
      rows->problems.push_back({std::move(key), std::get<std::string>(value)});
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return sqlite_failure(db, rc, "reading");
  return {};
}

// An int or float row's value as it was written, when a column of the wrong type changed how it is
// kept: a whole number made a real, or a number made text.
std::optional<PrefValue> number_changed_by_affinity(sqlite3_stmt* s, const std::string& type) {
  const int storage = sqlite3_column_type(s, 2);
  if (type == "int" && storage == SQLITE_FLOAT) {
    const double real = sqlite3_column_double(s, 2);
    if (real == std::trunc(real) && real >= std::numeric_limits<std::int32_t>::min() &&
        real <= std::numeric_limits<std::int32_t>::max())
      return PrefValue(static_cast<std::int32_t>(real));
  }
  if ((type == "int" || type == "float") && storage == SQLITE_TEXT) {
    const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
    char* end = nullptr;
    if (type == "int") {
      errno = 0;
      const long long v = std::strtoll(text.c_str(), &end, 10);
      if (!text.empty() && errno == 0 && *end == '\0' && std::to_string(v) == text &&
          v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max())
        return PrefValue(static_cast<std::int32_t>(v));
    } else {
      const float v = std::strtof(text.c_str(), &end);
      if (!text.empty() && *end == '\0' && std::isfinite(v)) return PrefValue(v);
    }
  }
  return std::nullopt;
}

// Rows a damaged store gives at most: it holds a few dozen.
constexpr std::size_t kSalvagedRows = 10000;

// What a store that is set aside still gives: every row of the prefs table that reads as its
// kind. The table is read from its first row on and from its last row back, past the key index,
// so a damaged page costs only the rows on it. An int that a REAL column made a whole real is an
// int again, and a number a TEXT column made text is the number again. Only the three columns
// are read: a generated one would run its expression.
PrefValues salvage_rows(sqlite3* db) {
  PrefValues kept;
  bool readable = false;
  check_columns(db, &readable);
  if (!readable) return kept;
  for (const char* sql : {"SELECT key, type, value FROM prefs NOT INDEXED",
                          "SELECT key, type, value FROM prefs NOT INDEXED ORDER BY rowid DESC"}) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      continue;
    }
    for (std::size_t n = 0; n < kSalvagedRows && sqlite3_step(s) == SQLITE_ROW; ++n) {
      if (sqlite3_column_type(s, 0) != SQLITE_TEXT) continue;
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
      const auto* type_text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      const std::string type = type_text ? type_text : "";
      auto value = read_value(s, type);
      if (auto* v = std::get_if<PrefValue>(&value))
        kept.emplace(std::move(key), std::move(*v));
      else if (auto number = number_changed_by_affinity(s, type))
        kept.emplace(std::move(key), *number);
    }
    sqlite3_finalize(s);
  }
  return kept;
}

}  // namespace

struct SqlitePrefBackend::Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;

  ~Statements() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove}) sqlite3_finalize(s);
  }

  int prepare(sqlite3* db) {
    const std::pair<sqlite3_stmt**, const char*> all[] = {
        // Taking the write lock up front lets the busy timeout work instead of a failed upgrade.
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [slot, sql] : all) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }
};

namespace {

// A header can make SQLite open a file read-only, which shows only at the first write: every save
// would fail and the progress be lost. A write of the header's own user version, rolled back,
// finds out without changing the file. A copy of the game holding the file is no fault here.
OpenResult probe_write(sqlite3* db, SqlitePrefBackend::Statements& st) {
  if (step_once(st.begin) != SQLITE_DONE) return {};
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  const int version =
      rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
  sqlite3_finalize(s);
  rc = exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str());
  OpenResult result;
  if ((rc & 0xff) == SQLITE_READONLY) result = sqlite_failure(db, rc, "writing");
  step_once(st.rollback);
  return result;
}

}  // namespace

SqlitePrefBackend::SqlitePrefBackend() = default;

std::string SqlitePrefBackend::unusable_reason(const std::string& path) {
  return unusable_reason_of(path);
}

SqlitePrefBackend::~SqlitePrefBackend() {
  statements_.reset();
  if (db_) sqlite3_close(db_);
}

std::unique_ptr<SqlitePrefBackend> SqlitePrefBackend::open(const std::string& path,
                                                           std::string* error, StoreLock* lock,
                                                           bool* disk_full) {
  std::string ignored;
  if (!error) error = &ignored;

  if (std::string reason = unusable_reason(path); !reason.empty()) {
    *error = path + ": " + reason;
    return nullptr;
  }

  std::optional<std::string> moved_to;
  std::string why_moved;
  PrefValues salvaged;
  std::error_code ec;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<std::string> absent_before = absent_files_of(path);
    if (lock && lock->made_the_file()) absent_before.push_back(path);
    auto backend = std::unique_ptr<SqlitePrefBackend>(new SqlitePrefBackend());
    backend->path_ = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    OpenResult result;
    const int rc = sqlite3_open_v2(path.c_str(), &backend->db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      result = sqlite_failure(backend->db_, rc, "opening");
    } else {
      // A second copy of the game holding the file briefly should not count as a broken store.
      sqlite3_busy_timeout(backend->db_, 250);
      bool not_a_store = false;
      if (!backend->attach(&result.reason, &not_a_store, &result.code))
        result.failure = not_a_store ? Failure::NotAStore : Failure::Unusable;
    }
    if (result.failure == Failure::None) {
      if (moved_to) {
        const std::size_t kept = salvaged.size();
        log_line("Preference store " + path + " is not readable (" + why_moved + "); moved it to " +
                 *moved_to + " and started a fresh store" +
                 (kept == 0 ? ", as no row of it still reads"
                            : " with the " + std::to_string(kept) + (kept == 1 ? " row" : " rows") +
                                  " of it that still read"));
      }
      backend->moved_aside_to_ = moved_to;
      backend->salvaged_ = std::move(salvaged);
      return backend;
    }
    // Read before the file is closed and moved: closing may fold its journal in.
    if (result.failure == Failure::NotAStore && attempt == 0 && backend->db_)
      salvaged = salvage_rows(backend->db_);
    backend.reset();
    if (result.failure == Failure::Unusable || attempt > 0) {
      // A store that could not be made leaves nothing behind: no empty file, no journal.
      for (const std::string& made : absent_before) fs::remove(made, ec);
      *error = path + ": " + result.reason;
      if (disk_full) *disk_full = lacks_room(result.code, path);
      if (moved_to)
        log_line("Preference store " + path + " is not readable (" + why_moved + "); moved it to " +
                 *moved_to + ", where its rows stay, and no fresh store could be made");
      return nullptr;
    }
    moved_to = move_aside(path, error);
    if (!moved_to) return nullptr;
    // The lock held the file now set aside; the fresh one is the store from here on.
    if (lock && !lock->follow(error)) return nullptr;
    why_moved = result.reason;
  }
  return nullptr;
}

bool SqlitePrefBackend::attach(std::string* reason, bool* not_a_store, int* code) {
  bool has_table = false;
  PrefRows rows;
  OpenResult result = inspect_schema(db_, &has_table);
  if (result.failure == Failure::None && has_table) result = check_integrity(db_);
  if (result.failure == Failure::None && has_table) result = read_rows(db_, &rows);
  if (result.failure == Failure::None) result = configure(db_, !has_table);
  if (result.failure == Failure::None) {
    statements_ = std::make_unique<Statements>();
    const int rc = statements_->prepare(db_);
    if (rc != SQLITE_OK) result = sqlite_failure(db_, rc, "preparing statements");
  }
  if (result.failure == Failure::None) result = probe_write(db_, *statements_);
  *reason = result.reason;
  *not_a_store = result.failure == Failure::NotAStore;
  *code = result.code;
  if (result.failure != Failure::None) return false;
  first_load_ = std::move(rows);
  return true;
}

PrefRows SqlitePrefBackend::load() {
  if (first_load_) {
    PrefRows rows = std::move(*first_load_);
    first_load_.reset();
    return rows;
  }
  PrefRows rows;
  if (const OpenResult result = read_rows(db_, &rows); result.failure != Failure::None)
    log_line("Preference store " + path_ + ": " + result.reason);
  return rows;
}

bool SqlitePrefBackend::write(const std::vector<PrefChange>& changes, std::string* error) {
  int rc = write_once(changes);
  if ((rc & 0xff) == SQLITE_FULL) {
    // The journal may be what filled the disk: folded back into the store, it starts over at its
    // beginning, in space the file already holds, and the same save can go out.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    rc = write_once(changes);
  }
  if (rc != SQLITE_DONE) {
    if (error) *error = last_error_;
    return false;
  }
  return true;
}

int SqlitePrefBackend::write_once(const std::vector<PrefChange>& changes) {
  Statements& st = *statements_;
  int rc = step_once(st.begin);
  for (auto change = changes.begin(); rc == SQLITE_DONE && change != changes.end(); ++change) {
    const std::string& key = change->key;
    if (!change->value) {
      sqlite3_bind_text(st.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = step_once(st.remove);
      continue;
    }
    sqlite3_stmt* up = st.upsert;
    sqlite3_bind_text(up, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const PrefValue& value = *change->value;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_text(up, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(up, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(up, 2, "float", 5, SQLITE_STATIC);
      // SQLite keeps no NaN (it becomes NULL and the row would fail every save from then on).
      if (std::isnan(*f)) log_line("Preference " + key + " is NaN; saved as 0");
      sqlite3_bind_double(up, 3, std::isnan(*f) ? 0.0 : static_cast<double>(*f));
    } else {
      const auto& s = std::get<std::string>(value);
      sqlite3_bind_text(up, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(up, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    rc = step_once(up);
  }
  if (rc == SQLITE_DONE) rc = step_once(st.commit);
  if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db_)) {
    // The rollback must not replace the message of what failed.
    const std::string message = sqlite3_errmsg(db_);
    step_once(st.rollback);
    last_error_ = message;
  } else if (rc != SQLITE_DONE) {
    last_error_ = sqlite3_errmsg(db_);
  }
  return rc;
}

std::unique_ptr<PrefStore> open_sqlite_store(const std::string& path, std::string* error,
                                             StoreLock* lock, bool* disk_full) {
  auto backend = SqlitePrefBackend::open(path, error, lock, disk_full);
  if (!backend) return nullptr;
  std::optional<std::string> moved = backend->moved_aside_to();
  PrefValues salvaged = backend->take_salvaged();
  auto store = std::make_unique<PrefStore>(std::move(backend), std::move(moved));
  if (salvaged.empty()) return store;
  // Carried into the fresh store as changes: a disk too full to take them now keeps them in
  // memory for the next save, as any other.
  for (const auto& [key, value] : salvaged) {
    if (const auto* i = std::get_if<std::int32_t>(&value))
      store->set_int(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
      store->set_float(key, *f);
    else
      store->set_string(key, std::get<std::string>(value));
  }
  store->save();
  return store;
}

}  // namespace platform::desktop
