// The window and headless hosts run the shared step with the run's frame rate and screen.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>

#include "app/headless_host.h"
#include "desktop/offscreen_gl.h"
#include "desktop/window/desktop_host.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "platform/device/device.h"

namespace {

class DeviceProbe : public engine::Component {
 public:
  platform::Reachability* seen = nullptr;

 protected:
  void update() override {
    if (auto* d = world().service<platform::Device>()) *seen = d->reachability();
  }
};

// Puts an event in the window's queue during the game's second frame.
class EventInSecondFrame : public engine::Component {
 public:
  SDL_Event event{};

 protected:
  void update() override {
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
    EXPECT_FLOAT_EQ(world.time().unscaled_delta(), 1.0f / static_cast<float>(hz));
    EXPECT_EQ(world.screen_size(), (engine::Vec2{320.0f, 240.0f}));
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

TEST(HeadlessHost, PlaysOnItsScreenAtItsRateWithTheReachabilityItIsGiven) {
  // Unless told otherwise, a headless run is offline.
  for (const std::optional<bool> online :
       {std::optional<bool>{}, std::optional<bool>{false}, std::optional<bool>{true}}) {
    SCOPED_TRACE(online ? (*online ? "online" : "offline") : "as by default");
    engine::World world;
    platform::Reachability seen = platform::Reachability::ViaCarrierData;
    world.create_node("probe").add_component<DeviceProbe>().seen = &seen;
    app::HeadlessOptions options;
    options.frames = 3;
    options.width = 800;
    options.height = 600;
    options.hz = 30;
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
  options.finished = [&] { return ++asked > 4; };
  app::run_headless(world, options);
  EXPECT_EQ(world.time().frame_count(), 4);
  // With a frame count as well, whichever comes first ends it.
  engine::World counted;
  asked = 0;
  options.frames = 2;
  app::run_headless(counted, options);
  EXPECT_EQ(counted.time().frame_count(), 2);
  // And a count of none runs none.
  engine::World none;
  asked = 0;
  options.frames = 0;
  app::run_headless(none, options);
  EXPECT_EQ(none.time().frame_count(), 0);
}

}  // namespace
