#pragma once

// Edits a person or another program could make to a store file, each applied to a store that
// holds a player's progress, made with SQLite directly as such a tool would.

#include <sqlite3.h>

#include <string>

#include "game/core/PPS.h"

namespace test_support {

constexpr const char* kStoreSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
    "CHECK (type IN ('int','float','string')), value NOT NULL)";

struct StoreEdit {
  const char* name;
  // The prefs table as the tool made it; nullptr: as the game makes it.
  const char* schema;
  // What the tool added after the rows.
  const char* extra;
  // Why the game sets it aside, as its log line says.
  const char* reason;
};

// Each is set aside, and every row of it still reads.
inline const StoreEdit kStoreEdits[] = {
    // Every whole number becomes a real, which no int key reads.
    {"ValueDeclaredReal",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
     "CHECK (type IN ('int','float','string')), value REAL NOT NULL)",
     "", "its prefs table declares value as 'REAL'"},
    // Every number becomes text, which no int or float key reads.
    {"ValueDeclaredText",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)", "",
     "its prefs table declares value as 'TEXT'"},
    // Each save would count to two million first (bounded, so a store that kept it still ends).
    {"SlowTriggerAfterUpdate", nullptr,
     "CREATE TRIGGER slow AFTER UPDATE ON prefs BEGIN SELECT count(*) FROM (WITH RECURSIVE "
     "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) SELECT i FROM n); END",
     "it holds a trigger 'slow' the game did not make"},
    {"TriggerRefusingInserts", nullptr,
     "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
     "it holds a trigger 'refuse' the game did not make"},
    {"View", nullptr, "CREATE VIEW everything AS SELECT * FROM prefs",
     "it holds a view 'everything' the game did not make"},
    {"ExtraTable", nullptr, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('hello')",
     "it holds a table 'notes' the game did not make"},
    // Updated on every save; a unique one, or one on an expression, can refuse or slow them.
    {"ExtraIndex", nullptr, "CREATE INDEX by_value ON prefs(value)",
     "it holds an index 'by_value' the game did not make"},
    // Its name comes out printable and cut short in the log line.
    {"ViewWithALongNameAndAControlByte", nullptr,
     "CREATE VIEW \"x\nyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\" AS SELECT 1",
     "it holds a view 'x?yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...' the game did not make"},
    {"GeneratedColumn",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL, "
     "shown AS (printf('%.*c', 1000, 'x')))",
     "", "its prefs table has other columns"},
};

// The progress each edited store holds.
constexpr int kEditedLevel = 12;
constexpr int kEditedCoins = 1025;
constexpr float kEditedVolume = 0.5f;
inline const std::string kEditedTextKey = "ads.banner.unit";
inline const std::string kEditedText = "banner-7";

// Makes the edited store at path; the error of SQLite, or empty.
inline std::string make_edited_store(const std::string& path, const StoreEdit& edit) {
  using game::PPS;
  const std::string sql = std::string(edit.schema ? edit.schema : kStoreSchema) +
                          ";INSERT INTO prefs(key, type, value) VALUES('start', 'int', 1), ('" +
                          PPS::LevelNumber + "', 'int', " + std::to_string(kEditedLevel) + "), ('" +
                          PPS::TotalRewardCoin + "', 'int', " + std::to_string(kEditedCoins) +
                          "), ('" + PPS::MosquitoON1 + "', 'int', 1), ('" + PPS::SoundHandleVal +
                          "', 'float', 0.5), ('" + kEditedTextKey + "', 'string', '" + kEditedText +
                          "');" + edit.extra;
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    error = sqlite3_errmsg(db);
  sqlite3_close(db);
  return error;
}

}  // namespace test_support
