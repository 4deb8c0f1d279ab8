// Opening the player's store for a run, as main() does: what stops the run is one line in the
// player's words and its own exit status.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/store_open.h"
#include "engine/base/log.h"
#include "support/quota_vfs.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary directory and options naming a store path inside it, then runs
// app::open_store under a disk quota and checks the returned store, exit status and problem text.
// Checks on what is left in the directory come after the inner block closes, once the opened
// result and the quota disk are gone.
class StoreOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
    // dir_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "store_open_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    options_.prefs_path = (dir_ / "prefs.sqlite3").string();
    options_.default_prefs_path = false;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  app::Options options_;
};

TEST_F(StoreOpen, ADiskWithNoRoomForTheStoreIsSaidAsSuchWithItsOwnStatus) {
  {
    test_support::QuotaVfs disk(0);
    engine::LogCapture quiet;
    app::OpenedStore opened = app::open_store(options_);
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(opened.exit_status, app::kDiskFull);
    EXPECT_NE(app::kDiskFull, app::kUsageError);
    // The message names the directory, not the store file; the open parenthesis starts a detail
    // whose wording is left unchecked.
    EXPECT_TRUE(
        opened.problem.starts_with("mosquito: the disk is full: there is no room to keep "
                                   "your progress in " +
                                   dir_.string() + " ("))
        << opened.problem;
    EXPECT_NE(opened.problem.find("free some space and start the game again"), std::string::npos);
    EXPECT_EQ(opened.problem.find('\n'), std::string::npos);
  }
  // The streamed path is evaluated only when the check fails, so the iterator is never
  // dereferenced on an empty directory.
  EXPECT_TRUE(fs::is_empty(dir_)) << "the lock's empty file went with it: "
                                  << fs::begin(fs::directory_iterator(dir_))->path();
}

TEST_F(StoreOpen, AFileThatWasThereBeforeStaysWhenTheDiskHasNoRoomToOpenIt) {
  // An empty file is a store yet to be made, which needs room; it is not the open's to remove.
  std::ofstream(options_.prefs_path).close();
  {
    test_support::QuotaVfs disk(0);
    engine::LogCapture quiet;
    app::OpenedStore opened = app::open_store(options_);
    EXPECT_FALSE(opened.store);
    EXPECT_EQ(opened.exit_status, app::kDiskFull);
  }
  EXPECT_TRUE(fs::exists(options_.prefs_path));
}

TEST_F(StoreOpen, AStoreInUseIsABadOptionAndADiskWithRoomOpensIt) {
  {
    test_support::QuotaVfs disk(1024 * 1024);
    app::OpenedStore first = app::open_store(options_);
    ASSERT_TRUE(first.store) << first.problem;
    // The first result must still be alive here: its open store is what makes this call fail, even
    // within one process.
    app::OpenedStore second = app::open_store(options_);
    EXPECT_FALSE(second.store);
    EXPECT_EQ(second.exit_status, app::kUsageError);
    EXPECT_NE(second.problem.find("is in use by another copy of the game"), std::string::npos)
        << second.problem;
  }
}

}  // namespace
