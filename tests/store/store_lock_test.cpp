// A store another process holds locked at open: waited out when the lock is brief, and left
// exactly where it is when the lock outlasts the wait, so the player keeps their progress.

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;

class LockedStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("mosquito-lock-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "prefs.sqlite3").string();
    auto store = platform::desktop::open_sqlite_store(path_);
    ASSERT_TRUE(store);
    store->set_int("mosquito.level.counter", 42);
    ASSERT_TRUE(store->save());
  }
  void TearDown() override {
    if (holder_) sqlite3_close(holder_);
    fs::remove_all(dir_);
  }

  // Another copy of the game that keeps the file to itself until it lets go: no other
  // connection can even read it meanwhile.
  void hold_exclusively() {
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder_,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT INTO prefs VALUES('other', 'int', 1); COMMIT",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder_);
  }
  void let_go() {
    sqlite3_close(holder_);
    holder_ = nullptr;
  }
  int aside_files() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    return n;
  }

  fs::path dir_;
  std::string path_;
  sqlite3* holder_ = nullptr;
};

TEST_F(LockedStore, ALockHeldPastTheWaitFailsTheOpenAndMovesNothingAside) {
  hold_exclusively();
  engine::LogCapture log;
  std::string error;
  EXPECT_FALSE(platform::desktop::open_sqlite_store(path_, &error));
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_EQ(aside_files(), 0) << "a busy store is no damaged store";
  let_go();

  auto store = platform::desktop::open_sqlite_store(path_);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->moved_aside_to());
  EXPECT_EQ(store->get_int("mosquito.level.counter"), 42);
}

TEST_F(LockedStore, ALockLetGoWithinTheWaitIsWaitedOut) {
  hold_exclusively();
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    let_go();
  });
  engine::LogCapture log;
  std::string error;
  auto store = platform::desktop::open_sqlite_store(path_, &error);
  release.join();
  ASSERT_TRUE(store) << error;
  EXPECT_FALSE(store->moved_aside_to());
  EXPECT_EQ(store->get_int("mosquito.level.counter"), 42);
  EXPECT_EQ(aside_files(), 0);
}

}  // namespace
