// A window's hold on SDL's video driver lasts as long as the window, and no longer.

#include "desktop/window/gl_window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "offscreen_gl.h"

namespace {

TEST(GlWindowLifetime, AWindowThatNeverOpenedLeavesVideoToTheOneThatDid) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  {
    desktop::GlWindow shown;
    std::string error;
    ASSERT_TRUE(shown.open(offscreen_gl::hidden_window(), &error)) << error;
    { desktop::GlWindow never_opened; }
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the open window lost its video driver";
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the last window gives the driver back";
  SDL_Quit();
}

}  // namespace
