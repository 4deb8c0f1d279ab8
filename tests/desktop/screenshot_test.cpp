/*
 * Draws frames offscreen and checks what comes out: the saved PNG's size, colours, orientation and
 * alpha, and for the full demo room the frame's statistics instead of its pixels. Three tests go
 * through desktop::run, which takes Options and returns a status; another opens its own window and
 * calls desktop::save_screenshot right after drawing. The tests that read a picture back write it
 * to the temp directory, load it with SDL_image and convert it to one known pixel layout before
 * looking at bytes.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "desktop/window/desktop_host.h"
#include "desktop/window/gl_window.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "offscreen_gl.h"
#include "platform/device/device.h"
#include "support/demo_room.h"

namespace {

// The process id keeps test runs going on at the same time from overwriting each other's pictures;
// the name keeps the tests of one process apart.
std::string temp_png(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string(name) + std::to_string(::getpid()) + ".png"))
      .string();
}

TEST(Screenshot, OneFrameOfTheGameWithoutADisplayIsAPictureNotABlank) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  // Registration comes first because load_scene asks for the scene by name.
  content::register_demo_room(world);
  world.load_scene("DemoRoom");
  desktop::Options options;
  options.frames = 2;  // the scene is built at the end of the first
  options.width = 640;
  options.height = 360;
  options.online = false;
  options.screenshot = temp_png("shot");
  ASSERT_EQ(desktop::run(world, options), 0);
  // The world outlives the run, so a device still registered here could be a pointer to something
  // already gone.
  EXPECT_EQ(world.service<platform::Device>(), nullptr) << "the host's device outlived the run";
  // 720 reference units over 360 pixels of height make 2 units a pixel.
  EXPECT_FLOAT_EQ(world.input().axis_scale(), 2.0f)
      << "the pointer counts reference units of a 720-high screen";

  SDL_Surface* loaded = IMG_Load(options.screenshot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // A PNG may load in another layout. After this conversion a pixel's bytes lie as red, green,
  // blue, alpha on a little-endian machine, which the indexing below relies on.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 360);
  std::set<std::uint32_t> colours;
  std::set<std::uint32_t> top_row_colours;
  SDL_LockSurface(shot);
  for (int y = 0; y < shot->h; ++y)
    for (int x = 0; x < shot->w; ++x) {
      // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
      const auto* px = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
      // Coarse bins: shading steps of one do not count as colours of their own.
      const std::uint32_t bin = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
      // Each channel keeps its top four bits: 200 and 207 both fall in bin 12, while 208 opens bin
      // 13.
      colours.insert(bin);
      // The top 60 rows are counted apart because the room alone could supply enough colours for
      // the whole picture and hide a missing display.
      if (y < 60) top_row_colours.insert(bin);
    }
  SDL_UnlockSurface(shot);
  SDL_FreeSurface(shot);
  std::filesystem::remove(options.screenshot);
  EXPECT_GT(colours.size(), 60u) << "the picture is nearly blank";
  EXPECT_GT(top_row_colours.size(), 10u) << "the play screen's display is missing";
}

TEST(Screenshot, TheWindowShowsTheSpritesOfTheAssetsFolder) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  // An assets folder whose only sprite, "probe", is pure green.
  const std::filesystem::path assets =
      std::filesystem::temp_directory_path() / ("window_assets_" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets / "sprites");
  SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
  ASSERT_EQ(IMG_SavePNG(green, (assets / "sprites" / "probe.png").string().c_str()), 0);
  SDL_FreeSurface(green);
  ::setenv("MOSQUITO_ASSETS_DIR", assets.c_str(), 1);

  engine::World world;
  world.build([](engine::World& w) {
    w.create_node("camera").add_component<engine::Camera>().background = {0, 0, 0, 1};
    engine::Node& canvas = w.create_node("Canvas");
    // The reference equals the picture size set below, so one unit is one pixel, and the stretched
    // image covers the pixel read in the middle.
    canvas.add_component<engine::Canvas>().reference = {320, 180};
    engine::Node& picture = w.create_node("picture", &canvas);
    picture.add_component<engine::UiRect>().stretch();
    picture.add_component<engine::Image>().sprite.name = "probe";
  });
  desktop::Options options;
  options.frames = 2;
  options.width = 320;
  options.height = 180;
  options.online = false;
  options.screenshot = temp_png("assets_shot");
  // The status is only stored here. A failing ASSERT leaves the test at once, and the variable
  // would then stay set for later tests and the folder would stay on disk.
  const int status = desktop::run(world, options);
  ::unsetenv("MOSQUITO_ASSETS_DIR");
  std::filesystem::remove_all(assets);
  ASSERT_EQ(status, 0);

  SDL_Surface* loaded = IMG_Load(options.screenshot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(options.screenshot);
  SDL_LockSurface(shot);
  const auto* mid = static_cast<const std::uint8_t*>(shot->pixels) + (shot->h / 2) * shot->pitch +
                    (shot->w / 2) * 4;
  // Copied out before the surface is freed, because mid points into its pixels.
  const int red = mid[0], green_level = mid[1], blue = mid[2];
  SDL_UnlockSurface(shot);
  SDL_FreeSurface(shot);
  // A sprite that was not drawn would leave the black background and fail on green; a plain white
  // box would fail on red and blue.
  EXPECT_LT(red, 10);
  EXPECT_GT(green_level, 245);
  EXPECT_LT(blue, 10);
}

TEST(Screenshot, AnUnwritablePathIsAFailedRunWithALogLine) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  // The capture has to exist before the run to catch the line logged during it.
  engine::LogCapture log;
  desktop::Options options;
  options.frames = 1;
  options.width = 64;
  options.height = 64;
  options.screenshot = "/nonexistent-directory/shot.png";
  // The world is empty and the folder in the path does not exist, so the failed write is what
  // turns the status from 0 to 1.
  EXPECT_EQ(desktop::run(world, options), 1);
  EXPECT_TRUE(log.contains("cannot write the screenshot"));
}

TEST(Screenshot, EveryPixelLandsWhereItWasDrawnTopRowFirstAndOpaque) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const std::string path = temp_png("corners");
  {
    // The window lives in this inner block so that it is destroyed before SDL_Quit() below.
    desktop::GlWindow window;
    std::string error;
    ASSERT_TRUE(window.open(offscreen_gl::hidden_window(320, 240), &error)) << error;
    // The size is asked of the window, since the drawable may differ from the 320 x 240 requested
    // on a high-density screen.
    const int w = static_cast<int>(window.drawable_size().x);
    const int h = static_cast<int>(window.drawable_size().y);
    // Black, half transparent, with one red pixel at GL's origin (the bottom left) and one green
    // at the top right.
    glClearColor(0, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear respects the scissor box, so each of the next two clears paints a single pixel;
    // without it the red clear would cover the whole picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(w - 1, h - 1, 1, 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(desktop::save_screenshot(path, w, h, &error)) << error;
    // The refused call comes before the picture is loaded, so the checks below also show that it
    // left the file already written as it was.
    EXPECT_FALSE(desktop::save_screenshot(path, 0, h, &error));
    EXPECT_EQ(error, "nothing drawn");

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot->w, w);
    ASSERT_EQ(shot->h, h);
    SDL_LockSurface(shot);
    // Reads a pixel with (0, 0) at the top left, the opposite of GL's vertical order: GL's
    // bottom-left pixel is found at (0, h - 1).
    auto at = [&](int x, int y) {
      const auto* p = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(at(0, h - 1), red) << "GL's bottom row is the picture's last";
    EXPECT_EQ(at(w - 1, 0), green);
    // The two neighbours of each coloured corner, and the centre. A picture shifted by one row or
    // column, or a mark wider than a pixel, would show up here. Black is expected with alpha 255
    // although the clear used 0.5.
    for (const auto& [x, y] :
         {std::pair{1, h - 1}, {0, h - 2}, {w - 2, 0}, {w - 1, 1}, {w / 2, h / 2}})
      EXPECT_EQ(at(x, y), black) << x << "," << y << " (and opaque, whatever alpha was drawn)";
    SDL_UnlockSurface(shot);
    SDL_FreeSurface(shot);
  }
  std::filesystem::remove(path);
  SDL_Quit();
}

class DemoRoomFrame : public offscreen_gl::Fixture {
 protected:
  // gtest constructs the fixture before it calls SetUp(), so the larger size is in place by the
  // time the base class sets itself up.
  DemoRoomFrame() {
    width = 1280;
    height = 720;
  }
};

TEST_F(DemoRoomFrame, TheFullPlayScreenDrawsWithoutAGlErrorInAFewCalls) {
  world.build([](engine::World& w) { content::build_demo_room(w, {8, true}); });
  // A few frames pass first, so the picture measured is of a room already running, not one just
  // built.
  world.run_frames(3);
  draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  const render::FrameStats& stats = renderer().last_frame();
  // Drawn and culled meshes are added so that this counts the room's contents wherever the camera
  // looks; the next check wants enough of them really in view.
  EXPECT_GT(stats.mesh_instances + stats.culled, 200);
  EXPECT_GT(stats.mesh_instances, 100);
  // Over 100 mesh instances in at most 25 calls, which also cover the interface, means that many
  // meshes share a call. One call per mesh would break this limit.
  EXPECT_LE(stats.draw_calls, 25);
  EXPECT_GE(stats.shadows, 5);
  EXPECT_GT(stats.ui_vertices, 300);
}

}  // namespace
