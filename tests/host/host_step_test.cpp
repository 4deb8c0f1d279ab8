// The window and headless hosts run the shared step with the run's frame rate and screen.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/headless_host.h"
#include "desktop/offscreen_gl.h"
#include "desktop/window/desktop_host.h"
#include "desktop/window/window_memory.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "platform/device/device.h"

namespace {

// Each case builds a new world, fills in a host's options, lets the host run that world to its end
// and then checks what is left in it: the frame count, the last delta, the screen size. Whatever
// has to happen in mid-run is done by components added before the run, which act from their own
// update at a chosen frame. The window cases run the desktop host and are skipped, with the
// reason, where no offscreen GL can be had; the headless cases need no such check.
class DeviceProbe : public engine::Component {
 public:
  // Not owned: set it before the first frame, and keep the target alive for the whole run.
  platform::Reachability* seen = nullptr;

 protected:
  void update() override {
    // Has to be read inside a frame, because the device service is gone once the run returns. Each
    // frame overwrites the value, so the last one stays.
    if (auto* d = world().service<platform::Device>()) *seen = d->reachability();
  }
};

// Puts an event in the window's queue during the game's second frame.
class EventInSecondFrame : public engine::Component {
 public:
  SDL_Event event{};

 protected:
  void update() override {
    // The equality makes this fire once. The frame in progress still counts, so an event that ends
    // the run leaves a frame count of 2.
    if (++updates_ == 2) SDL_PushEvent(&event);
  }

 private:
  int updates_ = 0;
};

TEST(WindowHost, ItsFirstFrameLastsOneFrameOfTheRunsRate) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  for (const int hz : {30, 60, 144}) {
    SCOPED_TRACE(hz);
    engine::World world;
    engine::LogCapture quiet;
    desktop::Options options;
    options.frames = 1;
    options.width = 320;
    options.height = 240;
    options.online = false;
    options.hz = hz;
    ASSERT_EQ(desktop::run(world, options), 0);
    EXPECT_EQ(world.time().frame_count(), 1) << "as many frames as asked, not one more";
    // At 30 Hz this is 1/30 s. A first frame has no earlier one to be measured against, so its
    // length has to come from the rate.
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), 1.0f / static_cast<float>(hz));
    EXPECT_EQ(world.screen_size(), (engine::Vec2{320.0f, 240.0f}));
    // 240 × 3 = 720, and the headless case below agrees: 600 × 1.2 = 720. Both screens are 4:3, so
    // the widths fit just as well, with 960.
    EXPECT_FLOAT_EQ(world.input().axis_scale(), 3.0f);
  }
}

TEST(WindowHost, EscapeOrClosingTheWindowEndsTheRunAtOnceAndAHeldKeyDoesNot) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  auto key = [](SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const struct {
    const char* what;
    SDL_Event event;
    // 2 means the event pushed in the second frame ended the run; 4 is the limit set in the
    // options, so the event was ignored.
    int frames;
  } cases[] = {
      {"the window closed", quit, 2},
      {"Escape", key(SDLK_ESCAPE, 0), 2},
      {"Escape held down (a repeat)", key(SDLK_ESCAPE, 1), 4},
      {"another key", key(SDLK_SPACE, 0), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world;
    engine::LogCapture quiet;
    world.create_node("events").add_component<EventInSecondFrame>().event = c.event;
    desktop::Options options;
    options.frames = 4;
    options.width = 320;
    options.height = 240;
    options.online = false;
    ASSERT_EQ(desktop::run(world, options), 0);
    EXPECT_EQ(world.time().frame_count(), c.frames);
  }
}

TEST(WindowHost, F11OrAltEnterTogglesFullScreenAndTheNextRunOpensSo) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  const struct {
    const char* what;
    SDL_Event event;
    bool fullscreen;
  } cases[] = {
      {"F11", key(SDLK_F11, KMOD_NONE), true},
      {"Alt+Enter", key(SDLK_RETURN, KMOD_LALT), true},
      {"Alt+Enter on the keypad", key(SDLK_KP_ENTER, KMOD_RALT), true},
      {"Enter alone", key(SDLK_RETURN, KMOD_NONE), false},
      {"Alt+Space", key(SDLK_SPACE, KMOD_LALT), false},
  };
  // The process id keeps test processes running side by side from sharing one file.
  const std::string memory =
      (std::filesystem::temp_directory_path() / ("mosquito-window-" + std::to_string(::getpid())))
          .string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must start windowed. If the F11 case's file stayed, the Alt+Enter run would open
    // in full screen and its toggle would turn that off.
    std::filesystem::remove(memory);
    engine::World world;
    engine::LogCapture quiet;
    world.create_node("events").add_component<EventInSecondFrame>().event = c.event;
    desktop::Options options;
    options.frames = 4;
    options.width = 320;
    options.height = 240;
    options.online = false;
    options.window_memory = memory;
    ASSERT_EQ(desktop::run(world, options), 0);
    std::string problem;
    const auto kept = desktop::read_window_placement(memory, &problem);
    // A missing or unreadable file counts as not full screen, so the last two cases pass whether
    // or not the run wrote one.
    EXPECT_EQ(kept.has_value() && kept->fullscreen, c.fullscreen) << problem;
  }
  std::filesystem::remove(memory);
}

TEST(WindowHost, TheRememberedPlacementOpensUnlessTheCommandLineChoseTheSize) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string memory =
      (std::filesystem::temp_directory_path() / ("mosquito-placed-" + std::to_string(::getpid())))
          .string();
  std::string error;
  // 480 by 300 differs from the 320 by 240 in the options below, so the screen size shows which of
  // the two was used.
  ASSERT_TRUE(desktop::write_window_placement(
      memory, desktop::WindowPlacement{480, 300, std::nullopt, std::nullopt, false, false}, &error))
      << error;
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "size on the command line" : "size as remembered");
    engine::World world;
    engine::LogCapture quiet;
    desktop::Options options;
    options.frames = 1;
    options.width = 320;
    options.height = 240;
    options.online = false;
    options.window_memory = memory;
    // Both passes set the same width and height; this flag alone decides whether they win over the
    // remembered size.
    if (chosen) options.placement_from_command_line = true;
    ASSERT_EQ(desktop::run(world, options), 0);
    EXPECT_EQ(world.screen_size(), chosen ? engine::Vec2(320, 240) : engine::Vec2(480, 300));
  }
  std::filesystem::remove(memory);
}

// Plugs a controller in during the game's first frame and asks the device to vibrate in its
// fourth; counts the rumbles that reach the controller.
class PadPluggedIn : public engine::Component {
 public:
  int rumbles = 0;
  // The virtual controller's callback holds a raw pointer to this component, so the controller
  // must not outlive it. A negative index means none was attached.
  ~PadPluggedIn() override {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }

 protected:
  void update() override {
    ++updates_;
    if (updates_ == 1) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = 6;
      desc.nbuttons = 15;
      desc.userdata = this;
      desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
        // SDL stops a rumble by sending zero for both motors, so only calls that start one are
        // counted.
        if (low || high) ++static_cast<PadPluggedIn*>(self)->rumbles;
        return 0;
      };
      index_ = SDL_JoystickAttachVirtualEx(&desc);
    }
    // The wait from frame 1 gives the host frames in which to notice the new controller and open
    // it before the request comes.
    if (updates_ == 4)
      if (auto* device = world().service<platform::Device>()) device->vibrate();
  }

 private:
  int updates_ = 0;
  int index_ = -1;
};

TEST(WindowHost, AControllerPluggedInDuringTheRunRumblesWhenTheGameVibrates) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  engine::LogCapture quiet;
  auto& pad = world.create_node("pad").add_component<PadPluggedIn>();
  desktop::Options options;
  options.frames = 5;
  options.width = 320;
  options.height = 240;
  options.online = false;
  ASSERT_EQ(desktop::run(world, options), 0);
  EXPECT_EQ(pad.rumbles, 1);
}

// Minimises the window in the game's second frame; a timer brings it back a little later.
class MinimiseInSecondFrame : public engine::Component {
 public:
  // One entry per frame, so its size also serves as the frame number.
  std::vector<float> deltas;

 protected:
  void update() override {
    deltas.push_back(world().time().unscaled_delta());
    if (deltas.size() != 2) return;
    push(SDL_WINDOWEVENT_MINIMIZED);
    // SDL runs the timer's callback on a thread of its own, so it fires even while the host runs
    // no frames. An update could not do this, as none is called until the window is back.
    SDL_AddTimer(
        300,
        [](Uint32, void*) -> Uint32 {
          push(SDL_WINDOWEVENT_RESTORED);
          // Zero cancels the timer, so the window is restored once.
          return 0;
        },
        nullptr);
  }

 private:
  // Static, so the timer's captureless callback can use it without a component. SDL allows events
  // to be pushed from any thread.
  static void push(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
};

TEST(WindowHost, AMinimisedWindowRunsNoFramesAndTheTimeAwayIsNoGameTime) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  engine::World world;
  engine::LogCapture quiet;
  auto& probe = world.create_node("events").add_component<MinimiseInSecondFrame>();
  desktop::Options options;
  options.frames = 4;
  options.width = 320;
  options.height = 240;
  options.online = false;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(desktop::run(world, options), 0);
  // The restore comes no sooner than 300 ms after the second frame, so a run that waits for it
  // cannot be shorter.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300))
      << "frames ran while the window was minimised";
  ASSERT_EQ(probe.deltas.size(), 4u);
  // Index 2 is the third frame, the first after the restore. Had the 0.3 s away been counted, its
  // delta would be far above 0.05.
  EXPECT_LT(probe.deltas[2], 0.05f) << "the frame after coming back counted the time away";
}

TEST(HeadlessHost, PlaysOnItsScreenAtItsRateWithTheReachabilityItIsGiven) {
  // Unless told otherwise, a headless run is offline.
  for (const std::optional<bool> online :
       {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
    SCOPED_TRACE(online ? (*online ? "online" : "offline") : "as by default");
    engine::World world;
    // No case expects this value, so a probe that never reached the device fails the check instead
    // of passing by luck.
    platform::Reachability seen = platform::Reachability::ViaCarrierData;
    world.create_node("probe").add_component<DeviceProbe>().seen = &seen;
    app::HeadlessOptions options;
    options.frames = 3;
    options.width = 800;
    options.height = 600;
    options.hz = 30;
    // Left untouched in the first case, so that the option's own default is what gets tested.
    if (online) options.online = *online;
    app::run_headless(world, options);
    EXPECT_EQ(world.time().frame_count(), 3);
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), 1.0f / 30.0f);
    EXPECT_EQ(world.screen_size(), (engine::Vec2{800.0f, 600.0f}));
    EXPECT_FLOAT_EQ(world.input().axis_scale(), 1.2f);
    EXPECT_EQ(seen, online.value_or(false) ? platform::Reachability::ViaLocalArea
                                           : platform::Reachability::NotReachable);
    EXPECT_EQ(world.service<platform::Device>(), nullptr) << "the host's device outlived the run";
  }
}

TEST(HeadlessHost, ARunThatEndsItselfStopsWhenItSaysSo) {
  engine::World world;
  int asked = 0;
  app::HeadlessOptions options;
  // Asked before each frame, it answers no four times and yes on the fifth, which gives four
  // frames. The counter is captured by reference and the options are reused, so it must be reset
  // before each run.
  options.finished = [&] { return ++asked > 4; };
  app::run_headless(world, options);
  EXPECT_EQ(world.time().frame_count(), 4);
  // With a frame count as well, whichever comes first ends it.
  engine::World counted;
  // Left at 5, the counter would end this run at the first question, before the limit of two
  // frames could show.
  asked = 0;
  options.frames = 2;
  app::run_headless(counted, options);
  EXPECT_EQ(counted.time().frame_count(), 2);
  // And a count of none runs none.
  engine::World none;
  asked = 0;
  // Zero is a real limit and not the same as leaving the count unset, which let the first run go
  // on until its own end.
  options.frames = 0;
  app::run_headless(none, options);
  EXPECT_EQ(none.time().frame_count(), 0);
}

}  // namespace
