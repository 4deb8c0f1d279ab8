#pragma once

// The SDL2 window with its OpenGL context: 3.3 core where the driver has it, else OpenGL ES 3.0
// (the shaders are written for both). Adaptive vsync where offered, else plain vsync.

#include <optional>
#include <string>

#include "engine/base/math.h"
#include "render/gl/gl_program.h"

struct SDL_Window;

namespace desktop {

class GlWindow {
 public:
  struct Config {
    std::string title = "Mosquito Bite";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool maximized = false;
    // Where the window's top-left corner goes; centred when absent or off every display.
    std::optional<int> x;
    std::optional<int> y;
    bool hidden = false;
    // Skips the desktop context and asks for OpenGL ES 3.0 straight away.
    bool prefer_es = false;
  };

  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Starts SDL's video (the caller's hints already set), opens the window and makes the context
  // current. False with the reason in error.
  bool open(const Config& config, std::string* error);

  SDL_Window* handle() const { return window_; }
  render::GlFlavour flavour() const { return flavour_; }
  // Pixels of the framebuffer, which on HiDPI screens exceed the window's points.
  engine::Vec2 drawable_size() const;
  engine::Vec2 window_size() const;
  void toggle_fullscreen();
  bool fullscreen() const;
  // Shows the frame. On software GL it also waits for the frame to be done: the CPU draws it
  // anyway, and frames queued behind one another would each hold their own memory.
  void swap();
  bool software() const { return software_; }
  // "adaptive", "vsync" or "none".
  const std::string& sync_mode() const { return sync_; }
  std::string renderer_name() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  render::GlFlavour flavour_ = render::GlFlavour::Core33;
  std::string sync_;
  bool software_ = false;
  bool video_started_ = false;
};

// Writes what is in the back buffer now (width x height pixels) to a PNG file.
bool save_screenshot(const std::string& path, int width, int height, std::string* error);

}  // namespace desktop
