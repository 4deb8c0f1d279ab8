#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "desktop/window/desktop_host.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "offscreen_gl.h"
#include "platform/device.h"
#include "support/demo_room.h"

namespace {

std::string temp_png(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string(name) + std::to_string(::getpid()) + ".png"))
      .string();
}

TEST(Screenshot, OneFrameOfTheGameWithoutADisplayIsAPictureNotABlank) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  content::register_demo_room(world);
  world.load_scene("DemoRoom");
  desktop::Options options;
  options.frames = 2;  // the scene is built at the end of the first
  options.width = 640;
  options.height = 360;
  options.online = false;
  options.screenshot = temp_png("shot");
  ASSERT_EQ(desktop::run(world, options), 0);
  EXPECT_EQ(world.service<platform::Device>(), nullptr) << "the host's device outlived the run";
  EXPECT_FLOAT_EQ(world.input().axis_scale(), 2.0f)
      << "the pointer counts reference units of a 720-high screen";

  SDL_Surface* loaded = IMG_Load(options.screenshot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(shot->w, 640);
  EXPECT_EQ(shot->h, 360);
  std::set<std::uint32_t> colours;
  std::set<std::uint32_t> top_row_colours;
  SDL_LockSurface(shot);
  for (int y = 0; y < shot->h; ++y)
    for (int x = 0; x < shot->w; ++x) {
      const auto* px = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
      // Coarse bins: shading steps of one do not count as colours of their own.
      const std::uint32_t bin = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
      colours.insert(bin);
      if (y < 60) top_row_colours.insert(bin);
    }
  SDL_UnlockSurface(shot);
  SDL_FreeSurface(shot);
  std::filesystem::remove(options.screenshot);
  EXPECT_GT(colours.size(), 60u) << "the picture is nearly blank";
  EXPECT_GT(top_row_colours.size(), 10u) << "the play screen's display is missing";
}

TEST(Screenshot, AnUnwritablePathIsAFailedRunWithALogLine) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  engine::LogCapture log;
  desktop::Options options;
  options.frames = 1;
  options.width = 64;
  options.height = 64;
  options.screenshot = "/nonexistent-directory/shot.png";
  EXPECT_EQ(desktop::run(world, options), 1);
  EXPECT_TRUE(log.contains("cannot write the screenshot"));
}

class DemoRoomFrame : public offscreen_gl::Fixture {
 protected:
  DemoRoomFrame() {
    width = 1280;
    height = 720;
  }
};

TEST_F(DemoRoomFrame, TheFullPlayScreenDrawsWithoutAGlErrorInAFewCalls) {
  world.build([](engine::World& w) { content::build_demo_room(w, {8, true}); });
  world.run_frames(3);
  draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  const desktop::FrameStats& stats = renderer().last_frame();
  EXPECT_GT(stats.mesh_instances + stats.culled, 200);
  EXPECT_GT(stats.mesh_instances, 100);
  EXPECT_LE(stats.draw_calls, 25);
  EXPECT_GE(stats.shadows, 5);
  EXPECT_GT(stats.ui_vertices, 300);
}

}  // namespace
