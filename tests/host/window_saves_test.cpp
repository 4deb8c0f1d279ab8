// What the game keeps in memory for a while (a bite's sucked totals) goes out when the player
// turns away from the window: it loses focus or is minimised.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/offscreen_gl.h"
#include "desktop/window/desktop_host.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"

namespace {

class CountedWrites : public engine::PrefBackend {
 public:
  int* writes;
  explicit CountedWrites(int* counter) : writes(counter) {}
  engine::PrefRows load() override { return {}; }
  bool write(const std::vector<engine::PrefChange>&, std::string*) override {
    ++*writes;
    return true;
  }
  const std::string& location() const override { return name_; }

 private:
  std::string name_ = "counted";
};

void push_window_event(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

TEST(WindowHost, WhatWaitsInTheStoreGoesOutWhenTheWindowLosesFocusOrIsMinimised) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  struct Case {
    const char* name;
    std::vector<Uint8> events;
    int writes;
  };
  // A minimised window is given back at once, so the run goes on to its last frame.
  for (const Case& c : {Case{"nothing", {}, 0}, Case{"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, 1},
                        Case{"minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, 1},
                        Case{"hidden", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, 1}}) {
    SCOPED_TRACE(c.name);
    engine::LogCapture quiet;
    int writes = 0;
    engine::PrefStore store(std::make_unique<CountedWrites>(&writes));
    engine::World world;
    world.set_prefs(&store);
    int frame = 0;
    int written = -1;
    desktop::Options options;
    options.frames = 6;
    options.width = 320;
    options.height = 240;
    options.online = false;
    options.finished = [&] {
      ++frame;
      if (frame == 2) {
        store.set_float("human.number.count.mosquito1", 1.5f);
        for (const Uint8 event : c.events) push_window_event(event);
      }
      if (frame == 4) written = writes;
      return false;
    };
    ASSERT_EQ(desktop::run(world, options), 0);
    EXPECT_EQ(written, c.writes);
    EXPECT_EQ(store.has_unsaved_changes(), c.writes == 0);
    world.set_prefs(nullptr);
  }
}

}  // namespace
