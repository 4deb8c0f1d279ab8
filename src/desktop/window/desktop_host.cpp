#include "desktop/window/desktop_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "desktop/audio/audio_mixer.h"
#include "desktop/render/renderer.h"
#include "desktop/window/controllers.h"
#include "desktop/window/gl_window.h"
#include "desktop/window/pointer_input.h"
#include "desktop/window/window_memory.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "platform/desktop/desktop_device.h"

namespace desktop {

namespace {

constexpr double kFramePeriod = 1.0 / 60.0;
constexpr float kLongestFrame = 0.1f;

double now_seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps to the deadline: the coarse part with SDL_Delay, the last millisecond by polling.
void wait_until(double deadline) {
  for (double left = deadline - now_seconds(); left > 0.0; left = deadline - now_seconds()) {
    if (left > 0.002)
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    else
      SDL_Delay(0);
  }
}

bool is_fullscreen_key(const SDL_KeyboardEvent& key) {
  const SDL_Keycode k = key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

std::string sound_folder(const std::string& sprite_folder) {
  if (sprite_folder.empty()) return "";
  return (std::filesystem::path(sprite_folder).parent_path() / "sounds").string();
}

}  // namespace

int run(engine::World& world, const Options& options) {
  // One pointer: SDL must not make mouse events out of touches or touches out of the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    engine::log_line(std::string("SDL: ") + SDL_GetError());
    return 1;
  }

  int status = 0;
  {
    // Painting the sprites needs no GL: it runs while the window and its context open.
    const std::string sprites = default_sprite_folder();
    std::future<std::optional<SpriteSheet>> painting =
        std::async(std::launch::async, [sprites] { return load_sprite_sheet(sprites); });
    GlWindow window;
    std::string error;
    GlWindow::Config config;
    WindowMemory memory(options.window_memory);
    const WindowPlacement placement = memory.opening(
        {options.width, options.height, std::nullopt, std::nullopt, false, options.fullscreen},
        options.placement_from_command_line);
    config.width = placement.width;
    config.height = placement.height;
    config.x = placement.x;
    config.y = placement.y;
    config.maximized = placement.maximized;
    config.fullscreen = placement.fullscreen;
    if (!window.open(config, &error)) {
      engine::log_line("cannot open the window: " + error);
      SDL_Quit();
      return 1;
    }
    Renderer renderer;
    std::optional<SpriteSheet> sheet = painting.get();
    if (!sheet) error = "the sprite atlas could not be made";
    if (!sheet || !renderer.init(window.flavour(), std::move(*sheet), &error)) {
      engine::log_line("cannot set up drawing: " + error);
      SDL_Quit();
      return 1;
    }
    // Sound opens once the first scene is on screen: finding the output device can take a
    // tenth of a second, and the loading scene is silent.
    AudioMixer mixer;
    const auto open_sound = [&] {
      std::string why;
      if (mixer.open(sound_folder(sprites), &why))
        world.set_audio(&mixer);
      else
        engine::log_line(why + "; the game runs without sound");
    };

    Controllers controllers;
    platform::DesktopDevice device(
        options.package_id, options.online,
        {[&controllers] { controllers.rumble(); },
         [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }});
    world.provide<platform::Device>(&device);

    PointerInput pointer;
    engine::Vec2 drawable = window.drawable_size();
    bool capture = false;
    bool captured = false;
    world.set_draw_hook([&](engine::World& w) {
      renderer.render(w, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
      if (!capture) return;
      std::string why;
      captured = save_screenshot(options.screenshot, static_cast<int>(drawable.x),
                                 static_cast<int>(drawable.y), &why);
      if (!captured)
        engine::log_line("cannot write the screenshot " + options.screenshot + ": " + why);
    });

    bool quit = false;
    bool minimised = false;
    // A replay feeds the recorded pointer; the window's own goes nowhere.
    const bool replaying = static_cast<bool>(options.frame_dt);
    engine::Input unused_pointer;
    engine::Input& pointer_target = replaying ? unused_pointer : world.input();
    int frames = 0;
    double last = now_seconds();
    double deadline = last;
    while (options.frames < 0 || frames < options.frames) {
      // Pointer positions are turned into drawable pixels with the window's current size.
      pointer.set_geometry(window.window_size(), window.drawable_size());
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (pointer.handle(e, pointer_target) || controllers.handle(e)) continue;
        if (e.type == SDL_QUIT) quit = true;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
          // Keys steer nothing in the game; the window keeps the ones it uses for itself.
          if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
          if (is_fullscreen_key(e.key)) window.toggle_fullscreen();
        }
        if (e.type == SDL_WINDOWEVENT) {
          switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
              minimised = true;
              pointer.release(pointer_target);
              mixer.pause(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
              if (minimised) {
                minimised = false;
                mixer.pause(false);
                // The time away is not game time.
                last = deadline = now_seconds();
              }
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              pointer.release(pointer_target);
              break;
            default:
              break;
          }
        }
      }
      if (quit) {
        if (options.screenshot.empty() || frames == 0 || captured) break;
        // The picture of the last frame is taken by drawing one more.
        capture = true;
      } else if (minimised) {
        SDL_WaitEventTimeout(nullptr, 100);
        continue;
      }

      drawable = window.drawable_size();
      world.set_screen_size(drawable);
      world.input().set_axis_scale(engine::pointer_axis_scale(drawable));
      if (!options.screenshot.empty() && options.frames >= 0 && frames + 1 >= options.frames)
        capture = true;

      const double start = now_seconds();
      const float dt = replaying ? options.frame_dt()
                       : frames == 0
                           ? static_cast<float>(kFramePeriod)
                           : std::clamp(static_cast<float>(start - last), 0.0f, kLongestFrame);
      last = start;
      world.frame(dt);
      window.swap();
      memory.observe(window.handle());
      // The first scene is built at the end of the first frame and drawn in the second.
      if (frames == 1) {
        engine::log_line("the first frame is on screen");
        open_sound();
      }
      mixer.update();
      ++frames;
      if (capture) break;
      if (options.finished && options.finished()) quit = true;

      // The cap holds even where vsync is off or runs faster than 60 Hz.
      deadline = std::max(deadline + kFramePeriod, now_seconds() - kFramePeriod);
      wait_until(deadline);
    }

    if (!options.screenshot.empty() && !captured) {
      if (frames == 0) engine::log_line("no frame was drawn, so no screenshot was written");
      status = 1;
    }
    memory.save();
    world.set_draw_hook(nullptr);
    world.provide<platform::Device>(nullptr);
    world.set_audio(nullptr);
  }
  SDL_Quit();
  return status;
}

}  // namespace desktop
