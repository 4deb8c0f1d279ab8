/*
 * Opens an SDL window with a current OpenGL context, presents its frames and saves the drawn
 * picture as PNG. open() has to succeed before the size, full-screen, swap and name calls, which
 * use the window or its context. It also settles the flavour, the software flag and the sync mode
 * that are read later. save_screenshot reads from whatever context is current, so it belongs after
 * drawing and before swap(), which leaves the back buffer undefined.
 */
#include "desktop/window/gl_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "desktop/window/window_memory.h"

namespace desktop {

// Undoes open() in reverse: the context before its window, the video subsystem last. The checks
// let it run after an open() that failed part way or was never called.
GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::open(const Config& config, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  // Set before anything else can fail, so the destructor balances the start even when no context
  // is found.
  video_started_ = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  const int width = std::max(config.width, 64);
  const int height = std::max(config.height, 64);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // A remembered position needs both coordinates and a display under it. The display query works
  // only with video started, hence its place after the init above.
  if (config.x && config.y && reachable_on_displays(*config.x, *config.y, width)) {
    x = *config.x;
    y = *config.y;
  }
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;

  struct Attempt {
    int profile, major, minor;
    render::GlFlavour flavour;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, render::GlFlavour::Core33},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, render::GlFlavour::Es30}};
  std::string reasons;
  for (const Attempt& a : attempts) {
    if (config.prefer_es && a.flavour != render::GlFlavour::Es30) continue;
    // SDL reads these attributes when it creates a window, so each attempt sets them first and
    // builds its own window. The reset drops what the previous attempt asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window_ = SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags);
    if (!window_) {
      reasons += std::string(" window: ") + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      flavour_ = a.flavour;
      break;
    }
    // The reason is fetched before the window is destroyed, as another SDL call may replace it.
    // Clearing window_ keeps the destructor from destroying it again.
    reasons += std::string(" context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!context_) {
    if (error) *error = "no OpenGL 3.3 or ES 3.0 context:" + reasons;
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // glGetString can return null; the name is then empty and the renderer counts as hardware.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  software_ = name.find("llvmpipe") != std::string::npos ||
              name.find("softpipe") != std::string::npos ||
              name.find("swrast") != std::string::npos;
  // A nonzero answer means the interval was refused, so the next one is tried. With "none" the
  // swap holds nothing back and the caller has to pace the frames.
  if (SDL_GL_SetSwapInterval(-1) == 0)
    sync_ = "adaptive";
  else if (SDL_GL_SetSwapInterval(1) == 0)
    sync_ = "vsync";
  else
    sync_ = "none";
  return true;
}

engine::Vec2 GlWindow::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 GlWindow::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool GlWindow::fullscreen() const {
  // The desktop flag includes the plain full-screen bit, so either kind of full-screen counts.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GlWindow::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GlWindow::swap() {
  SDL_GL_SwapWindow(window_);
  if (software_) glFinish();
}

std::string GlWindow::renderer_name() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + ", " + (version ? version : "?");
}

bool save_screenshot(const std::string& path, int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "nothing drawn";
    return false;
  }
  // Four bytes a pixel: 1280x720 gives rows of 5120 bytes and 3686400 in all.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  // Rows of RGBA are multiples of 4, so this alignment adds no padding. With 8, a 5-pixel row
  // would take 24 bytes instead of 20 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up; a picture's top-down. The frame is opaque whatever blending left in
  // alpha.
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t x = 3; x < row; x += 4) flipped[static_cast<std::size_t>(y) * row + x] = 255;
  }
  // On a little-endian machine ABGR8888 is the byte order R, G, B, A that was read above. The
  // surface borrows the pixels of flipped, which must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      flipped.data(), width, height, 32, static_cast<int>(row), SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const int status = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (status != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace desktop
