#pragma once

// A hidden window with a GL context on SDL's offscreen driver (EGL and Mesa's software GL), for
// tests that draw. Tests skip, saying why, where that driver or EGL is missing.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/window/gl_window.h"
#include "engine/scene/world.h"
#include "render/renderer.h"

namespace offscreen_gl {

inline void use_offscreen_drivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The settings of a hidden window of the given size.
inline desktop::GlWindow::Config hidden_window(int width = 64, int height = 64) {
  desktop::GlWindow::Config config;
  config.width = width;
  config.height = height;
  config.hidden = true;
  return config;
}

// Why no offscreen GL context can be had here, or "" when one can.
inline std::string unavailable_reason() {
  use_offscreen_drivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return std::string("SDL offscreen video driver unavailable: ") + SDL_GetError();
  std::string why;
  {
    desktop::GlWindow probe;
    if (!probe.open(hidden_window(), &why))
      why = "no EGL/GL context on the offscreen driver: " + why;
  }
  SDL_Quit();
  return why;
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  const std::uint8_t* at(int x, int y) const {
    return &rgba[static_cast<std::size_t>((y * width + x) * 4)];
  }
};

// A window, a renderer and a world drawn by hand, one frame at a time.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = unavailable_reason();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = std::make_unique<desktop::GlWindow>();
    std::string error;
    ASSERT_TRUE(window_->open(hidden_window(width, height), &error)) << error;
    renderer_ = std::make_unique<render::Renderer>();
    ASSERT_TRUE(renderer_->init(window_->flavour(), sprite_folder(), &error)) << error;
    world.set_screen_size({static_cast<float>(width), static_cast<float>(height)});
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
  }
  virtual std::string sprite_folder() const { return ""; }

  // Draws the world as it stands and reads the picture back.
  Pixels draw() {
    while (glGetError() != GL_NO_ERROR) {
    }
    renderer_->render(world, width, height);
    gl_error = glGetError();
    Pixels p;
    p.width = width;
    p.height = height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width * height * 4));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    p.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row,
                  &p.rgba[static_cast<std::size_t>(y) * row]);
    return p;
  }

  render::Renderer& renderer() { return *renderer_; }

  int width = 320;
  int height = 180;
  engine::World world;
  GLenum gl_error = GL_NO_ERROR;

 private:
  std::unique_ptr<desktop::GlWindow> window_;
  std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace offscreen_gl
