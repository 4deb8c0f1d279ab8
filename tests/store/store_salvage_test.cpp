// A store that is set aside keeps the player's progress: every row that still reads is carried
// into the fresh file, whether the file was edited by someone else or damaged on the disk.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "platform/desktop/store/store_lock.h"
#include "support/store_edits.h"

namespace {

namespace fs = std::filesystem;
using game::PPS;
using test_support::StoreEdit;

class SalvagedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "salvage_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Every row of the file's schema as "type name: sql".
  static std::vector<std::string> schema_of(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1,
                                 &s, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < 3; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row += (c ? (c == 1 ? " " : ": ") : "") + std::string(text ? text : "");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
  }

  static void expect_progress(const engine::PrefStore& store) {
    EXPECT_EQ(store.get_int("start"), 1);
    EXPECT_EQ(store.get_int(PPS::LevelNumber), test_support::kEditedLevel);
    EXPECT_EQ(store.get_int(PPS::TotalRewardCoin), test_support::kEditedCoins);
    EXPECT_EQ(store.get_int(PPS::MosquitoON1), 1);
    EXPECT_EQ(store.get_float(PPS::SoundHandleVal), test_support::kEditedVolume);
    EXPECT_EQ(store.get_string(test_support::kEditedTextKey), test_support::kEditedText);
  }

  fs::path dir_;
  std::string path_;
};

const std::vector<std::string> kGameSchema = {
    "table prefs: " + std::string(test_support::kStoreSchema), "index sqlite_autoindex_prefs_1: "};

class EditedStore : public SalvagedStore, public ::testing::WithParamInterface<StoreEdit> {};

TEST_P(EditedStore, IsSetAsideAndItsProgressGoesOnInAFileOfTheGamesOwnSchema) {
  ASSERT_EQ(test_support::make_edited_store(path_, GetParam()), "");
  {
    engine::LogCapture log;
    auto store = platform::desktop::open_sqlite_store(path_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->moved_aside_to()) << "an edited store is no store of the game's";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("with the 6 rows of it that still read")) << log.lines()[0];
    EXPECT_TRUE(log.contains(std::string("is not readable (") + GetParam().reason + ")"))
        << log.lines()[0];
    expect_progress(*store);
    EXPECT_EQ(schema_of(path_), kGameSchema);
    // The aside file keeps the edit, for whoever made it.
    EXPECT_GT(schema_of(*store->moved_aside_to()).size(), 0u);
    store->set_int(PPS::LevelNumber, test_support::kEditedLevel + 1);
    ASSERT_TRUE(store->save());
  }
  engine::LogCapture log;
  auto again = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->moved_aside_to());
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
  EXPECT_EQ(again->get_int(PPS::LevelNumber), test_support::kEditedLevel + 1);
  EXPECT_EQ(again->get_int(PPS::TotalRewardCoin), test_support::kEditedCoins);
}

INSTANTIATE_TEST_SUITE_P(Edits, EditedStore, ::testing::ValuesIn(test_support::kStoreEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// What SQLite itself adds (ANALYZE's statistics) and a check no row passes are no reason: the
// first changes only how queries are planned, the second refuses saves, which say so and keep
// the progress in memory.
TEST_F(SalvagedStore, SqlitesOwnStatisticsAndAStricterCheckAreKept) {
  const StoreEdit kept[] = {
      {"Analyze", nullptr, "ANALYZE", ""},
      {"StricterCheck",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL "
       "CHECK (type IN ('int','float','string') AND length(key) < 40), value NOT NULL)",
       "", ""},
  };
  for (const StoreEdit& edit : kept) {
    SCOPED_TRACE(edit.name);
    fs::remove(path_);
    ASSERT_EQ(test_support::make_edited_store(path_, edit), "");
    engine::LogCapture log;
    auto store = platform::desktop::open_sqlite_store(path_);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->moved_aside_to());
    expect_progress(*store);
  }
}

// What a column of the wrong type did to a number is undone only where it is exact: a whole real
// in the 32-bit range is an int again, a canonical decimal text is the number again.
TEST_F(SalvagedStore, NumbersAColumnTypeChangedReadBackOnlyWhereExact) {
  struct Case {
    const char* key;
    const char* type;
    const char* stored;  // as SQL, into a value column declared REAL or TEXT
    bool kept;
    double value;
  };
  const Case real_column[] = {
      {"top", "int", "2147483647", true, 2147483647.0},
      {"past_top", "int", "2147483648", false, 0},
      {"bottom", "int", "-2147483648", true, -2147483648.0},
      {"past_bottom", "int", "-2147483649", false, 0},
      {"half", "int", "2.5", false, 0},
      {"volume", "float", "0.25", true, 0.25},
  };
  const Case text_column[] = {
      {"level", "int", "35", true, 35},
      {"negative", "int", "-5", true, -5},
      {"padded", "int", "'007'", false, 0},
      {"words", "int", "'seven'", false, 0},
      {"too_big", "int", "'2147483648'", false, 0},
      {"volume", "float", "0.25", true, 0.25},
      {"not_a_float", "float", "'loud'", false, 0},
  };
  for (const auto& [column, cases] :
       {std::pair{"REAL", std::vector<Case>(std::begin(real_column), std::end(real_column))},
        std::pair{"TEXT", std::vector<Case>(std::begin(text_column), std::end(text_column))}}) {
    SCOPED_TRACE(column);
    fs::remove(path_);
    std::string sql = std::string(
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                          "value ") +
                      column + " NOT NULL)";
    for (const Case& c : cases)
      sql += std::string(";INSERT INTO prefs VALUES('") + c.key + "', '" + c.type + "', " +
             c.stored + ")";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    engine::LogCapture log;
    auto store = platform::desktop::open_sqlite_store(path_);
    ASSERT_TRUE(store && store->moved_aside_to());
    std::size_t kept = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      kept += c.kept;
      if (std::string(c.type) == "int")
        EXPECT_EQ(store->get_int(c.key), c.kept ? static_cast<std::int32_t>(c.value) : 0);
      else
        EXPECT_EQ(store->get_float(c.key), static_cast<float>(c.value));
    }
    EXPECT_EQ(store->size(), kept);
  }
}

// A page of the table itself wiped out: the rows on it are gone, the rest are carried over.
TEST_F(SalvagedStore, ADamagedPageOfTheTableCostsOnlyTheRowsOnIt) {
  constexpr int kRows = 400;
  const auto key = [](int i) { return "row." + std::to_string(1000 + i); };
  {
    auto store = platform::desktop::open_sqlite_store(path_);
    ASSERT_TRUE(store);
    // The first row written and the last, on the table's first and last pages.
    store->set_int(PPS::LevelNumber, 35);
    ASSERT_TRUE(store->save());
    for (int i = 0; i < kRows; ++i) store->set_string(key(i), std::string(40, 'a' + i % 26));
    ASSERT_TRUE(store->save());
    store->set_int(PPS::TotalRewardCoin, 1025);
    ASSERT_TRUE(store->save());
  }
  // The page holding the middle row, found by its key, is overwritten with zeros.
  std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  const std::size_t at = bytes.find(key(kRows / 2));
  ASSERT_NE(at, std::string::npos);
  constexpr std::size_t kPage = 1024;
  const std::size_t page_start = at / kPage * kPage;
  ASSERT_EQ(bytes[page_start], '\x0d') << "the row sits on a leaf page of the table";
  f.seekp(static_cast<std::streamoff>(page_start));
  const std::string zeros(kPage, '\0');
  f.write(zeros.data(), kPage);
  f.close();

  engine::LogCapture log;
  auto store = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->moved_aside_to());
  EXPECT_EQ(store->get_int(PPS::LevelNumber), 35);
  EXPECT_EQ(store->get_int(PPS::TotalRewardCoin), 1025);
  EXPECT_EQ(store->get_string(key(kRows / 2)), "") << "it was on the wiped page";
  EXPECT_EQ(store->get_string(key(0)), std::string(40, 'a'));
  EXPECT_EQ(store->get_string(key(kRows - 1)), std::string(40, 'a' + (kRows - 1) % 26));
  // A 1 KB page holds about twenty of these rows.
  EXPECT_GT(store->size(), static_cast<std::size_t>(kRows - 40));
  EXPECT_LT(store->size(), static_cast<std::size_t>(kRows + 2));
}

// The lock moves to the fresh file: while this copy plays on it, no other copy gets in.
TEST_F(SalvagedStore, TheLockFollowsTheStoreToItsFreshFile) {
  std::ofstream(path_) << std::string(3000, 'x');
  std::string problem;
  auto lock = platform::desktop::StoreLock::take(path_, &problem);
  ASSERT_TRUE(lock) << problem;
  engine::LogCapture log;
  auto store = platform::desktop::open_sqlite_store(path_, &problem, lock.get());
  ASSERT_TRUE(store) << problem;
  ASSERT_TRUE(store->moved_aside_to());
  EXPECT_FALSE(platform::desktop::StoreLock::take(path_, &problem));
  EXPECT_NE(problem.find("in use by another copy"), std::string::npos) << problem;
  store.reset();
  lock.reset();
  EXPECT_TRUE(platform::desktop::StoreLock::take(path_, &problem)) << problem;
}

}  // namespace
