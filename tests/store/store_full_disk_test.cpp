// The store on a small or full disk: the write-ahead journal stays a few pages long, a save that
// finds the disk full folds the journal back and goes out, nothing is lost while there is no room
// at all, and a run of failed saves is one line that reaches the player even with the log muted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/quota_vfs.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;

constexpr const char* kSucked = "human.number.count.mosquito1";
constexpr const char* kCoins = "mosquito.total.coin.reward";
// What the journal may hold at most: its bounded length of pages and a little.
constexpr std::uintmax_t kJournalBound = 40 * 1024;

class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mosquito-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "prefs.sqlite3").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<PrefStore> open() {
    std::string error;
    auto store = platform::desktop::open_sqlite_store(path_, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  // A player's store of a few dozen keys.
  static void fill(PrefStore& store) {
    for (int i = 0; i < 30; ++i) store.set_int("mosquito.key." + std::to_string(i), i);
    store.set_string("bundle_1", "com.example.first");
    store.set_int(kCoins, 500);
  }
  std::uintmax_t size_of(const char* suffix) const {
    std::error_code ec;
    const auto size = fs::file_size(path_ + suffix, ec);
    return ec ? 0 : size;
  }
  // A bite's frame: the sucked total grows and is saved.
  static bool bite(PrefStore& store, int frame) {
    store.set_float(kSucked, 0.03125f * static_cast<float>(frame));
    return store.save();
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(SmallDisk, TheJournalStaysAFewPagesLongOverAMinuteOfBiting) {
  auto store = open();
  fill(*store);
  ASSERT_TRUE(store->save());
  std::uintmax_t longest = 0;
  for (int frame = 1; frame <= 3600; ++frame) {
    ASSERT_TRUE(bite(*store, frame));
    longest = std::max(longest, size_of("-wal"));
  }
  EXPECT_GT(longest, 0u);
  EXPECT_LE(longest, kJournalBound) << "the journal grew instead of being folded back";
  EXPECT_LE(size_of(""), 16u * 1024);
}

TEST_F(SmallDisk, AJournalThatAReaderMadeLongIsCutBackOnceItLeaves) {
  auto store = open();
  fill(*store);
  ASSERT_TRUE(store->save());
  // A reader in the middle of a read keeps the journal from being folded back.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (int frame = 1; frame <= 200; ++frame) ASSERT_TRUE(bite(*store, frame));
  EXPECT_GT(size_of("-wal"), kJournalBound);
  ASSERT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(reader);
  for (int frame = 201; frame <= 300; ++frame) ASSERT_TRUE(bite(*store, frame));
  EXPECT_LE(size_of("-wal"), kJournalBound);
}

TEST_F(SmallDisk, ADiskWithRoomForAFewPagesBeyondTheStoreTakesEverySave) {
  {
    auto store = open();
    fill(*store);
    ASSERT_TRUE(store->save());
  }
  test_support::QuotaVfs disk(0);
  auto store = open();
  // Room for the store and four pages of journal, well short of the journal's bounded length.
  disk.set_quota(disk.used() + 4 * 1100);
  for (int frame = 1; frame <= 600; ++frame) {
    if (frame % 100 == 0) store->set_int(kCoins, 500 + frame);
    ASSERT_TRUE(bite(*store, frame)) << "frame " << frame;
  }
  EXPECT_GT(disk.refusals(), 0) << "the disk never filled: the case is not shown";
  store.reset();
  auto again = open();
  EXPECT_EQ(again->get_int(kCoins), 1100);
  EXPECT_EQ(again->get_float(kSucked), 0.03125f * 600);
}

// Standard error, muted as the pilot mutes it, read back from a file.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    engine::log_to_stderr(false);
  }
  ~StderrToFile() { restore(); }
  std::string restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, 2);
      ::close(saved_);
      saved_ = -1;
      engine::log_to_stderr(true);
    }
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

std::size_t lines_with(const engine::LogCapture& log, const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(log.lines().begin(), log.lines().end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST_F(SmallDisk, WithNoRoomAtAllTheWinsWaitInMemoryAndGoOutWhenRoomReturns) {
  {
    auto store = open();
    fill(*store);
    ASSERT_TRUE(store->save());
  }
  engine::LogCapture log;
  StderrToFile err((dir_ / "stderr.txt").string());
  {
    test_support::QuotaVfs disk(0);
    auto store = open();
    disk.set_quota(disk.used());
    for (int frame = 1; frame <= 100; ++frame) {
      if (frame == 50) store->set_int(kCoins, 515);
      EXPECT_FALSE(bite(*store, frame));
    }
    EXPECT_TRUE(store->has_unsaved_changes());
    disk.set_quota(disk.used() + 1024 * 1024);
    ASSERT_TRUE(bite(*store, 1000));

    // A second run of failures, for another reason, is reported again.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT "
                           "RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int frame = 1; frame <= 30; ++frame) EXPECT_FALSE(bite(*store, frame));
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(bite(*store, 1001));
  }
  const std::string printed = err.restore();
  EXPECT_EQ(log.count("Preference store " + path_ +
                      ": save failed (database or disk is full); progress is kept in memory and "
                      "saved as soon as the store takes it"),
            1u);
  EXPECT_EQ(lines_with(log, "save failed"), 2u) << "one line for each run of failures";
  EXPECT_EQ(log.count("Preference store " + path_ + ": saved again after 100 failed saves"), 1u);
  EXPECT_EQ(log.count("Preference store " + path_ + ": saved again after 30 failed saves"), 1u);
  EXPECT_EQ(lines_with(log, "Preference store"), 4u);
  EXPECT_NE(printed.find("save failed (database or disk is full)"), std::string::npos)
      << "muted: " << printed;
  EXPECT_NE(printed.find("saved again"), std::string::npos) << printed;

  auto again = open();
  EXPECT_EQ(again->get_int(kCoins), 515);
  EXPECT_EQ(again->get_float(kSucked), 0.03125f * 1001);
}

TEST_F(SmallDisk, AStoreThatCannotBeCreatedOnAFullDiskLeavesNoFileBehind) {
  {
    test_support::QuotaVfs disk(0);
    engine::LogCapture quiet;
    std::string error;
    EXPECT_EQ(platform::desktop::open_sqlite_store(path_, &error), nullptr);
    EXPECT_NE(error.find("full"), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_empty(dir_)) << fs::begin(fs::directory_iterator(dir_))->path();
}

TEST_F(SmallDisk, AFailedOpenKeepsTheFileThatWasThereBefore) {
  // An empty file is a store yet to be made; on a full disk the open fails, and the file is not
  // ours to remove.
  std::ofstream(path_).close();
  {
    test_support::QuotaVfs disk(0);
    engine::LogCapture quiet;
    EXPECT_EQ(platform::desktop::open_sqlite_store(path_), nullptr);
  }
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
