// The lock that keeps a second copy of the game off a store, taken and let go within one process.

#include "app/store_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

long open_descriptors() {
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
}

TEST(StoreLock, OneHolderAtATimeAndLettingGoLeavesNothingOpenOrBehind) {
  const fs::path dir =
      fs::temp_directory_path() / ("store_lock_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string store = (dir / "prefs.sqlite3").string();
  const long before = open_descriptors();
  std::string problem;
  {
    const auto held = app::StoreLock::take(store, &problem);
    ASSERT_TRUE(held) << problem;
    EXPECT_TRUE(fs::exists(store + ".lock"));
    const auto second = app::StoreLock::take(store, &problem);
    EXPECT_FALSE(second);
    EXPECT_NE(problem.find("in use by another copy"), std::string::npos) << problem;
  }
  EXPECT_FALSE(fs::exists(store + ".lock"));
  EXPECT_EQ(open_descriptors(), before) << "the lock's descriptor is closed when it is let go";
  // Let go, it can be taken again.
  problem.clear();
  EXPECT_TRUE(app::StoreLock::take(store, &problem)) << problem;

  EXPECT_FALSE(app::StoreLock::take((dir / "missing" / "prefs.sqlite3").string(), &problem));
  EXPECT_NE(problem.find("cannot make the lock file"), std::string::npos) << problem;
  fs::remove_all(dir);
}

}  // namespace
