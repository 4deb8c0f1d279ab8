#pragma once

// Preferences in the browser's IndexedDB, one row per key (prefs-db.js beside the page does the
// database work). The page reads every row before the game starts, so load() only parses them;
// write() hands one save to the page, which commits it as one transaction with strict durability
// and keeps it, and tries it again, while the browser refuses it. A row that cannot be read is
// moved to the "aside" rows (never deleted) and its key reads as absent. Progress that an older
// page kept in localStorage is read the old way once and carried over whole in the first
// transaction.

#include <map>
#include <string>

#include "engine/store/pref_backend.h"

namespace web {

struct OpenedDatabase {
  bool ok = false;
  std::string problem;  // why the database cannot be used, when it cannot
  std::map<std::string, std::string> rows;
  bool legacy = false;  // localStorage still holds progress that was never carried over
};

// What the page's store reported before main ran ("" or unreadable text: not opened).
OpenedDatabase parse_opened_database(const std::string& json_text);
OpenedDatabase opened_database();

class IndexedDbBackend final : public engine::PrefBackend {
 public:
  explicit IndexedDbBackend(OpenedDatabase opened);

  engine::PrefRows load() override;
  bool write(const std::vector<engine::PrefChange>& changes, std::string* error) override;
  const std::string& location() const override { return location_; }
  bool refusing() const override;

 private:
  OpenedDatabase opened_;
  std::string location_ = "indexedDB:mosquito-bite";
};

}  // namespace web
