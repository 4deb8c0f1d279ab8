/*
 * Checks how the engine finds its assets folder from the path of the running program. Most cases
 * build empty folders under a temporary root and ask find_asset_folder about a program path inside
 * it; the last asks about the real test program. The order shown is the override, then the
 * installed location, then the program's own folder and those above it.
 */
#include "engine/base/asset_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fake install and build tree in a temporary folder; only folders matter to the search.
class AssetSearch : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("mosquito-asset-search-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path make(const std::string& relative) {
    fs::create_directories(root_ / relative);
    return root_ / relative;
  }
  // The executable is never created: its path is just the starting point of the search.
  std::string find(const std::string& executable, const std::string& override_dir = "") {
    return engine::find_asset_folder((root_ / executable).string(), override_dir, kInstalled);
  }
  // Relative to the program's folder: from usr/bin it leads to usr/share/mosquito-bite/assets.
  static constexpr const char* kInstalled = "../share/mosquito-bite/assets";
  fs::path root_;
};

TEST_F(AssetSearch, AnInstalledGameFindsItsAssetsUnderItsOwnPrefix) {
  make("usr/bin");
  const fs::path installed = make("usr/share/mosquito-bite/assets");
  // A stray assets folder beside the program must not win over the installed one.
  make("usr/bin/assets");
  EXPECT_EQ(find("usr/bin/mosquito"), installed.string());
}

TEST_F(AssetSearch, TheBuildTreeIsSearchedFromTheProgramUpToTwoFoldersAbove) {
  const fs::path assets = make("build/assets");
  make("build/tests");
  make("build/tools/sprites");
  make("build/a/b/c");
  // The three programs lie zero, one and two folders below the one that holds assets.
  EXPECT_EQ(find("build/mosquito"), assets.string());
  EXPECT_EQ(find("build/tests/content_tests"), assets.string());
  EXPECT_EQ(find("build/tools/sprites/make_sprites"), assets.string());
  EXPECT_EQ(find("build/a/b/c/program"), "") << "three folders up is beyond the search";
}

TEST_F(AssetSearch, TheEnvironmentOverrideWinsAsItStands) {
  make("usr/share/mosquito-bite/assets");
  make("usr/bin");
  // The override is returned without a check that it exists, even though an installed folder could
  // be found.
  EXPECT_EQ(find("usr/bin/mosquito", "/elsewhere/assets"), "/elsewhere/assets");
}

TEST_F(AssetSearch, NothingFoundIsEmpty) {
  make("opt/game/bin");
  EXPECT_EQ(find("opt/game/bin/mosquito"), "");
}

TEST(AssetFolder, TheRunningProgramIsNamedAndItsBuildTreeHoldsTheAssets) {
  EXPECT_EQ(fs::path(engine::executable_path()).filename(), "engine_tests");
  ::unsetenv("MOSQUITO_ASSETS_DIR");
  // The environment variable is cleared first, so this result comes from the search and not from
  // the caller's shell.
  const std::string found = engine::asset_folder();
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(fs::exists(fs::path(found) / "furniture.json")) << found;
}

}  // namespace
