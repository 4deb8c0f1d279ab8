#include "desktop/window/desktop_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <future>

#include "desktop/audio/audio_mixer.h"
#include "desktop/window/controllers.h"
#include "desktop/window/gl_window.h"
#include "desktop/window/pointer_input.h"
#include "desktop/window/window_memory.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "platform/desktop/desktop_device.h"
#include "render/renderer.h"

namespace desktop {

namespace {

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

// SDL is started once per run and stopped however the run ends.
class SdlSession {
 public:
  SdlSession() {
    // One pointer: SDL must not make mouse events out of touches or touches out of the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    started_ = SDL_Init(SDL_INIT_EVENTS) == 0;
    if (!started_) engine::log_line(std::string("SDL: ") + SDL_GetError());
  }
  ~SdlSession() { SDL_Quit(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

GlWindow::Config window_config(const Options& options, WindowMemory& memory) {
  const WindowPlacement placement = memory.opening(
      {options.width, options.height, std::nullopt, std::nullopt, false, options.fullscreen},
      options.placement_from_command_line);
  GlWindow::Config config;
  config.width = placement.width;
  config.height = placement.height;
  config.x = placement.x;
  config.y = placement.y;
  config.maximized = placement.maximized;
  config.fullscreen = placement.fullscreen;
  return config;
}

// One windowed run: the window and what draws into it, the devices the world is given, and the
// loop's own state. The world is handed back clean when the run ends.
class WindowedRun {
 public:
  WindowedRun(engine::World& world, const Options& options)
      : world_(world),
        options_(options),
        memory_(options.window_memory),
        device_(options.package_id, options.online,
                {[this] { controllers_.rumble(); },
                 [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }}),
        step_(world, options) {}

  ~WindowedRun() {
    world_.set_draw_hook(nullptr);
    world_.provide<platform::Device>(nullptr);
    world_.set_audio(nullptr);
  }
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;

  // Opens the window and sets up drawing; false (logged) when either fails.
  bool open() {
    // Painting the sprites needs no GL: it runs while the window and its context open.
    sprites_ = render::default_sprite_folder();
    std::future<std::optional<render::SpriteSheet>> painting = std::async(
        std::launch::async, [folder = sprites_] { return render::load_sprite_sheet(folder); });
    std::string error;
    if (!window_.open(window_config(options_, memory_), &error)) {
      engine::log_line("cannot open the window: " + error);
      return false;
    }
    std::optional<render::SpriteSheet> sheet = painting.get();
    if (!sheet) error = "the sprite atlas could not be made";
    if (!sheet || !renderer_.init(window_.flavour(), std::move(*sheet), &error)) {
      engine::log_line("cannot set up drawing: " + error);
      return false;
    }
    world_.provide<platform::Device>(&device_);
    drawable_ = window_.drawable_size();
    world_.set_draw_hook([this](engine::World& w) { draw(w); });
    return true;
  }

  // Runs frames until quit or the frame budget; the exit status.
  int loop() {
    last_ = deadline_ = now_seconds();
    while (options_.frames < 0 || step_.frames() < options_.frames) {
      pump_events();
      if (quit_) {
        if (options_.screenshot.empty() || step_.frames() == 0 || captured_) break;
        // The picture of the last frame is taken by drawing one more.
        capture_ = true;
      } else if (minimised_) {
        SDL_WaitEventTimeout(nullptr, 100);
        continue;
      }
      step();
      if (capture_) break;
      if (step_.finished()) quit_ = true;
      pace();
    }
    memory_.save();
    if (!options_.screenshot.empty() && !captured_) {
      if (step_.frames() == 0) engine::log_line("no frame was drawn, so no screenshot was written");
      return 1;
    }
    return 0;
  }

 private:
  void draw(engine::World& w) {
    const int width = static_cast<int>(drawable_.x);
    const int height = static_cast<int>(drawable_.y);
    renderer_.render(w, width, height);
    if (!capture_) return;
    std::string why;
    captured_ = save_screenshot(options_.screenshot, width, height, &why);
    if (!captured_)
      engine::log_line("cannot write the screenshot " + options_.screenshot + ": " + why);
  }

  // A replay feeds the recorded pointer; the window's own goes nowhere.
  engine::Input& pointer_target() { return step_.replaying() ? unused_pointer_ : world_.input(); }

  void pump_events() {
    // Pointer positions are turned into drawable pixels with the window's current size.
    pointer_.set_geometry(window_.window_size(), window_.drawable_size());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (pointer_.handle(e, pointer_target()) || controllers_.handle(e)) continue;
      if (e.type == SDL_QUIT) quit_ = true;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        // Keys steer nothing in the game; the window keeps the ones it uses for itself.
        if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
        if (is_fullscreen_key(e.key)) window_.toggle_fullscreen();
      }
      if (e.type == SDL_WINDOWEVENT) window_event(e.window.event);
    }
  }

  void window_event(Uint8 event) {
    switch (event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        minimised_ = true;
        pointer_.release(pointer_target());
        mixer_.pause(true);
        save_waiting();
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED:
        if (minimised_) {
          minimised_ = false;
          mixer_.pause(false);
          // The time away is not game time.
          last_ = deadline_ = now_seconds();
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        pointer_.release(pointer_target());
        save_waiting();
        break;
      default:
        break;
    }
  }

  // What the game keeps in memory for a while (a bite's sucked totals) goes out when the player
  // turns away: the window may not come back.
  void save_waiting() {
    if (world_.prefs().has_unsaved_changes()) world_.prefs().save();
  }

  // One game frame at the window's current size, shown.
  void step() {
    drawable_ = window_.drawable_size();
    if (!options_.screenshot.empty() && options_.frames >= 0 &&
        step_.frames() + 1 >= options_.frames)
      capture_ = true;

    const double start = now_seconds();
    const engine::Vec2 points = window_.window_size();
    const float per_point = points.x > 0.0f ? drawable_.x / points.x : 1.0f;
    step_.frame(engine::HostView{drawable_, per_point}, start - last_);
    last_ = start;
    window_.swap();
    memory_.observe(window_.handle());
    // The first scene is built at the end of the first frame and drawn in the second.
    if (step_.frames() == 2) {
      engine::log_line("the first frame is on screen");
      open_sound();
    }
    mixer_.update();
  }

  // Sound opens once the first scene is on screen: finding the output device can take a tenth
  // of a second, and the loading scene is silent.
  void open_sound() {
    std::string why;
    if (mixer_.open(sound_folder(sprites_), &why))
      world_.set_audio(&mixer_);
    else
      engine::log_line(why + "; the game runs without sound");
  }

  // The cap of hz frames a second holds even where vsync is off or runs faster.
  void pace() {
    const double period = step_.frame_length();
    deadline_ = std::max(deadline_ + period, now_seconds() - period);
    wait_until(deadline_);
  }

  engine::World& world_;
  const Options& options_;
  std::string sprites_;
  GlWindow window_;
  render::Renderer renderer_;
  AudioMixer mixer_;
  WindowMemory memory_;
  Controllers controllers_;
  platform::desktop::DesktopDevice device_;
  PointerInput pointer_;
  engine::Input unused_pointer_;
  engine::FrameStep step_;
  engine::Vec2 drawable_;
  bool capture_ = false;
  bool captured_ = false;
  bool quit_ = false;
  bool minimised_ = false;
  double last_ = 0.0;
  double deadline_ = 0.0;
};

}  // namespace

int run(engine::World& world, const Options& options) {
  const SdlSession sdl;
  if (!sdl.started()) return 1;
  WindowedRun windowed(world, options);
  if (!windowed.open()) return 1;
  return windowed.loop();
}

}  // namespace desktop
