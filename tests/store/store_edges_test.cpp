// The store's file under pressure: a save that fails part-way leaves the file free and the next
// save writes everything, and a lock another process holds for a moment is waited out.

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("mosquito-edges-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite3"))
                .string();
    remove_files();
  }
  void TearDown() override { remove_files(); }
  void remove_files() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      std::filesystem::remove(path_ + suffix);
  }
  // A second connection, as another process holding the file would have.
  sqlite3* raw() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    return db;
  }
  static int exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }

  std::string path_;
};

TEST_F(StoreFile, ASaveThatFailsPartWayHoldsNoTransactionAndTheNextSaveWritesEverything) {
  engine::LogCapture log;
  auto store = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(store);
  sqlite3* other = raw();
  // The second of the keys cannot be written while the trigger is there.
  ASSERT_EQ(exec(other,
                 "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' BEGIN SELECT "
                 "RAISE(ABORT, 'refused'); END"),
            SQLITE_OK);
  store->set_int("a", 1);
  store->set_int("b", 2);
  store->set_int("c", 3);
  EXPECT_FALSE(store->save());
  EXPECT_TRUE(store->has_unsaved_changes());
  // A transaction left open would hold the write lock and this would be busy.
  EXPECT_EQ(exec(other, "DROP TRIGGER refuse"), SQLITE_OK) << sqlite3_errmsg(other);
  EXPECT_EQ(exec(other, "BEGIN IMMEDIATE; COMMIT"), SQLITE_OK) << sqlite3_errmsg(other);
  EXPECT_TRUE(store->save());
  EXPECT_FALSE(store->has_unsaved_changes());
  sqlite3_close(other);
  store.reset();

  auto again = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_int("a"), 1);
  EXPECT_EQ(again->get_int("b"), 2);
  EXPECT_EQ(again->get_int("c"), 3);
}

TEST_F(StoreFile, ASaveWaitsOutALockAnotherProcessHoldsForAMoment) {
  auto store = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(store);
  sqlite3* other = raw();
  ASSERT_EQ(exec(other, "BEGIN IMMEDIATE"), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    exec(other, "COMMIT");
  });
  store->set_int("coins", 515);
  const bool saved = store->save();
  release.join();
  sqlite3_close(other);
  EXPECT_TRUE(saved) << "a lock held for 60 ms must not fail the save";
  store.reset();
  auto again = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_int("coins"), 515);
}

}  // namespace
