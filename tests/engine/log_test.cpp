// Log lines reach a file when asked, one whole line each, and stop when it is closed.

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, LinesAreAppendedUntilTheFileIsClosedAndABadPathKeepsTheOpenOne) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("mosquito-log-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of this statement, so the earlier text is on disk
  // before the log opens the file. Finding it again at the end shows that opening appends.
  std::ofstream(path) << "earlier run\n";
  engine::log_to_stderr(false);
  ASSERT_TRUE(engine::log_to_file(path.string()));
  engine::log_line("first");
  engine::log_line("sec", "ond");
  // The parent of this path is a regular file, so opening fails; the alert below must still land
  // in the file opened before.
  EXPECT_FALSE(engine::log_to_file((path / "not-a-folder" / "log").string()));
  engine::log_alert("third");
  ASSERT_TRUE(engine::log_to_file(""));
  engine::log_line("after closing");
  engine::log_to_stderr(true);
  EXPECT_EQ(read_all(path), "earlier run\nfirst\nsecond\nthird\n");
  fs::remove(path);
}

}  // namespace
