/*
 * These tests drive saved window placements from the JSON file up to a real SDL window. The lower
 * half checks write_window_placement and read_window_placement directly; the upper half checks
 * WindowMemory, which reads the file when constructed, chooses a placement in opening(), takes
 * sightings through note() or observe(), and writes in save(). That order matters, because save()
 * writes nothing when the sightings show no change. The tests on the fixture share one scratch
 * folder per process, emptied before and after each test. The last test needs no file and checks
 * reachable_on against made-up display layouts.
 */
#include "desktop/window/window_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/window/gl_window.h"
#include "engine/base/log.h"
#include "offscreen_gl.h"

namespace {

namespace fs = std::filesystem;
using desktop::ScreenRect;
using desktop::WindowMemory;
using desktop::WindowPlacement;
using desktop::WindowSighting;

// SetUp leaves dir_ absent and path_ two levels below it, so a test that writes through the
// library also proves that missing folders are made.
class WindowFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("mosquito-window-" + std::to_string(::getpid()));
    // An earlier run that crashed under the same process id would have skipped TearDown, so
    // leftovers go first.
    fs::remove_all(dir_);
    path_ = (dir_ / "data" / "window.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Puts raw text in place without the library's writer, so malformed content can be tested. The
  // stream is a temporary, closed at the end of its statement, so the text is on disk before the
  // test reads it.
  void write(const std::string& text) {
    fs::create_directories(dir_ / "data");
    std::ofstream(path_) << text;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(WindowFile, APlacementWrittenIsReadBackWholeAndTheFolderIsMade) {
  // The negative y checks that the sign survives; a window on a display above or left of the main
  // one has such coordinates.
  const WindowPlacement placed{900, 600, 40, -20, true, true};
  std::string error;
  ASSERT_TRUE(desktop::write_window_placement(path_, placed, &error)) << error;
  std::string problem;
  const auto back = desktop::read_window_placement(path_, &problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(*back, placed);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "data"), fs::directory_iterator{}), 1)
      << "no temporary file is left behind";
}

TEST_F(WindowFile, AWriteThatCannotFinishLeavesThePreviousFileAndNoTemporaryOne) {
  const WindowPlacement before{900, 600, 40, -20, false, false};
  std::string error;
  ASSERT_TRUE(desktop::write_window_placement(path_, before, &error)) << error;
  // The temporary file's name is taken by a folder: it cannot be written.
  const fs::path temporary = path_ + ".tmp-" + std::to_string(::getpid());
  // A folder cannot be opened as a file, whatever the user's permissions. The name has to match
  // the one the writer builds, path plus ".tmp-" plus process id; if the writer's naming changes,
  // the write succeeds and the next expectation fails.
  fs::create_directories(temporary);
  EXPECT_FALSE(desktop::write_window_placement(path_, WindowPlacement{}, &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  std::string problem;
  EXPECT_EQ(desktop::read_window_placement(path_, &problem), before) << problem;
  // Removes the folder the test itself made, so that the scan at the end finds nothing but what
  // the writer left.
  fs::remove_all(temporary);
  // The file's own name is taken by a folder with something in it: it cannot be replaced.
  const std::string blocked = (dir_ / "data" / "blocked").string();
  // Here the temporary file can be written and the failure comes at the later step, putting it in
  // place of the target. Hence the different message, and the need to check that the temporary
  // file was cleaned up.
  fs::create_directories(fs::path(blocked) / "inside");
  EXPECT_FALSE(desktop::write_window_placement(blocked, WindowPlacement{}, &error));
  EXPECT_NE(error.find("cannot be replaced"), std::string::npos) << error;
  for (const auto& entry : fs::directory_iterator(dir_ / "data"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << entry.path() << " was left behind";
}

TEST_F(WindowFile, NoFileIsNoPlacementAndNoProblem) {
  // Starting with text in it shows that a read without a file clears the string instead of leaving
  // it alone.
  std::string problem = "stale";
  EXPECT_FALSE(desktop::read_window_placement(path_, &problem));
  EXPECT_EQ(problem, "");
}

TEST_F(WindowFile, AFileThatCannotBeUsedIsRefusedWithItsReason) {
  // Pairs of file text and a fragment of the expected reason. 63 and 16385 lie one outside the
  // limits of 64 and 16384. 1e300 is a valid JSON number that no int can hold, so it must be
  // refused before any conversion.
  const std::pair<const char*, const char*> cases[] = {
      {"", "is not a JSON object"},
      {"[1280, 720]", "is not a JSON object"},
      {"{\"width\": 1280", "is not a JSON object"},
      {"{\"height\": 720}", "has no \"width\" and \"height\""},
      {"{\"width\": 63, \"height\": 720}", "\"width\" is not a whole number from 64 to 16384"},
      {"{\"width\": 1280, \"height\": 16385}", "\"height\" is not a whole number from 64 to 16384"},
      {"{\"width\": 1280.5, \"height\": 720}", "\"width\" is not a whole number from 64 to 16384"},
      {"{\"width\": 1280, \"height\": 720, \"x\": 10}", "has only one of \"x\" and \"y\""},
      {"{\"width\": 1280, \"height\": 720, \"x\": 10, \"y\": 1e300}",
       "\"y\" is not a whole number"},
      {"{\"width\": 1280, \"height\": 720, \"fullscreen\": 1}",
       "\"fullscreen\" is not true or false"},
  };
  for (const auto& [text, reason] : cases) {
    write(text);
    std::string problem;
    EXPECT_FALSE(desktop::read_window_placement(path_, &problem)) << text;
    EXPECT_NE(problem.find(reason), std::string::npos) << text << " -> " << problem;
  }
}

TEST_F(WindowFile, ABadFileIsLoggedAndTheWindowOpensAsAsked) {
  write("{\"width\": \"wide\"}");
  // The capture has to start before the constructor runs, since that is where the file is read and
  // the problem logged.
  engine::LogCapture log;
  WindowMemory memory(path_);
  EXPECT_TRUE(log.contains(path_));
  const WindowPlacement asked{800, 600, std::nullopt, std::nullopt, false, false};
  EXPECT_EQ(memory.opening(asked, false), asked);
}

TEST_F(WindowFile, TheRememberedPlacementOpensUnlessTheCommandLineChose) {
  const WindowPlacement kept{1000, 700, 5, 6, false, true};
  std::string error;
  ASSERT_TRUE(desktop::write_window_placement(path_, kept, &error)) << error;
  const WindowPlacement asked{640, 480, std::nullopt, std::nullopt, false, false};
  // Two separate memories read the same file; the second argument alone decides whether the file
  // or the request wins.
  EXPECT_EQ(WindowMemory(path_).opening(asked, false), kept);
  EXPECT_EQ(WindowMemory(path_).opening(asked, true), asked);
}

// A plain window: the three flags are, in order, maximized, full-screen and minimized.
WindowSighting windowed(int x, int y, int w, int h) { return {x, y, w, h, false, false, false}; }

TEST_F(WindowFile, ARunThatChangesNothingWritesNothing) {
  WindowMemory memory(path_);
  memory.opening({1280, 720, std::nullopt, std::nullopt, false, false}, false);
  // The request had no position, so the one first seen (320, 180) is where the window happened to
  // open, not a change by the player. save() then reports success without creating a file.
  for (int frame = 0; frame < 3; ++frame) memory.note(windowed(320, 180, 1280, 720));
  EXPECT_TRUE(memory.save());
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(WindowFile, FullScreenKeepsTheWindowedSizeToReturnTo) {
  WindowMemory memory(path_);
  memory.opening({1280, 720, std::nullopt, std::nullopt, false, false}, false);
  memory.note(windowed(320, 180, 1280, 720));
  memory.note(windowed(100, 50, 1000, 640));            // the player resizes and moves the window
  memory.note({0, 0, 1920, 1080, false, true, false});  // then goes full-screen
  memory.note({0, 0, 0, 0, false, true, true});         // a minimized window says nothing
  ASSERT_TRUE(memory.save());
  std::string problem;
  const auto kept = desktop::read_window_placement(path_, &problem);
  ASSERT_TRUE(kept) << problem;
  // Size and position come from the last plain sighting, the full-screen flag from a later one.
  // Taking everything from one sighting would store 1920x1080, or 0x0 from the minimized one.
  EXPECT_EQ(*kept, (WindowPlacement{1000, 640, 100, 50, false, true}));
}

TEST_F(WindowFile, MaximizedKeepsTheSizeBeforeItAndLeavingFullScreenIsRemembered) {
  std::string error;
  // No sighting in this test shows 1000x640, so the expected size can only be carried over from
  // the file.
  ASSERT_TRUE(desktop::write_window_placement(path_, {1000, 640, 100, 50, false, true}, &error))
      << error;
  WindowMemory memory(path_);
  memory.opening({1280, 720, std::nullopt, std::nullopt, false, false}, false);
  memory.note({0, 0, 1920, 1080, false, true, false});
  memory.note({0, 0, 1920, 1050, true, false, false});  // full-screen left into a maximized window
  ASSERT_TRUE(memory.save());
  std::string problem;
  EXPECT_EQ(desktop::read_window_placement(path_, &problem),
            (WindowPlacement{1000, 640, 100, 50, true, false}));
}

TEST_F(WindowFile, AFailedWriteIsReported) {
  // A file where the data folder should be: no permission trick, so it fails for root as well.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "data") << "not a folder";
  WindowMemory memory(path_);
  memory.opening({}, false);
  memory.note(windowed(0, 0, 1000, 700));
  // The second sighting differs from the first, so there is a change to write. Without one, save()
  // would return true and never meet the blocked folder.
  memory.note(windowed(0, 0, 800, 500));
  engine::LogCapture log;
  EXPECT_FALSE(memory.save());
  EXPECT_TRUE(log.contains("cannot keep the window placement"));
}

TEST_F(WindowFile, AWindowResizedAndMovedOpensSoNextTime) {
  if (const std::string why = offscreen_gl::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const WindowPlacement asked{640, 400, std::nullopt, std::nullopt, false, false};
  // One run's opening: the memory chooses, and the hidden window takes its size and its optional
  // position, which stays unset when none is remembered.
  auto open = [&](WindowMemory& memory, desktop::GlWindow& window) {
    const WindowPlacement p = memory.opening(asked, false);
    desktop::GlWindow::Config config = offscreen_gl::hidden_window(p.width, p.height);
    config.x = p.x;
    config.y = p.y;
    std::string error;
    ASSERT_TRUE(window.open(config, &error)) << error;
  };
  {
    WindowMemory memory(path_);
    desktop::GlWindow window;
    open(memory, window);
    // The first look records the window as it opened; the one after the resize and move is what
    // differs from it.
    memory.observe(window.handle());
    SDL_SetWindowSize(window.handle(), 500, 300);
    SDL_SetWindowPosition(window.handle(), 40, 30);
    memory.observe(window.handle());
    ASSERT_TRUE(memory.save());
  }
  {
    // A new memory knows the first run only through the file, so 500x300 must win over the 640x400
    // asked for.
    WindowMemory memory(path_);
    desktop::GlWindow window;
    open(memory, window);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window.handle(), &w, &h);
    SDL_GetWindowPosition(window.handle(), &x, &y);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
  }
  // Both windows were closed by the end of their blocks, before SDL shuts down.
  SDL_Quit();
}

TEST(WindowReach, AWindowMustKeepItsTopOnADisplay) {
  // The right display starts at x 1920, ends at 3200 and is 56 pixels shorter than the left one.
  const std::vector<ScreenRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    int x, y, width;
    bool reachable;
  };
  // The cases sit on both sides of the limits: 64 pixels of width and 32 of height must stay on a
  // display. At x -736 an 800 wide window ends at 64 and passes; at -737 it ends at 63 and fails.
  // At y 1048 the left display still shows 32 rows. The window at 2000, 993 would fit the left
  // display's height, but it lies on the right one, where 31 rows remain.
  const Case cases[] = {
      {100, 100, 800, true},
      {1900, 100, 800, true},  // across the seam of two displays
      {3200 - 64, 0, 800, true},
      {3200 - 63, 0, 800, false},  // 64 pixels of the top edge on the right one
      {-800 + 64, 10, 800, true},
      {-800 + 63, 10, 800, false},
      {100, -1, 800, false},  // title bar above the top
      {100, 1080 - 32, 800, true},
      {100, 1080 - 31, 800, false},
      {2000, 1024 - 31, 800, false},
      {5000, 5000, 800, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::reachable_on(displays, c.x, c.y, c.width), c.reachable) << c.x << "," << c.y;
  EXPECT_FALSE(desktop::reachable_on({}, 0, 0, 800)) << "no display known: centred";
}

}  // namespace
