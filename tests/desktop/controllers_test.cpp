// Game controllers come and go through SDL's events; vibration rumbles the first one plugged in.

#include "desktop/window/controllers.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

namespace {

struct Pad {
  int rumbles = 0;
  Uint16 low = 0, high = 0;
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
  auto* pad = static_cast<Pad*>(userdata);
  if (low == 0 && high == 0) return 0;  // the rumble's own end
  ++pad->rumbles;
  pad->low = low;
  pad->high = high;
  return 0;
}

// A virtual controller of SDL's own; its index, or -1.
int plug_in(Pad& pad) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = "test pad";
  desc.userdata = &pad;
  desc.Rumble = record_rumble;
  return SDL_JoystickAttachVirtualEx(&desc);
}

// Hands every queued event to the controllers; how many they took as theirs.
int pump(desktop::Controllers& controllers) {
  int taken = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (controllers.handle(e)) ++taken;
  return taken;
}

TEST(Controllers, OpenWhilePluggedInAndOnlyTheFirstRumbles) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    desktop::Controllers controllers;
    controllers.rumble();  // none plugged in: nothing happens
    Pad first, second;
    const int a = plug_in(first);
    ASSERT_GE(a, 0) << SDL_GetError();
    EXPECT_EQ(pump(controllers), 1) << "the controller's event, not the joystick's";
    EXPECT_EQ(controllers.count(), 1u);
    ASSERT_GE(plug_in(second), 0) << SDL_GetError();
    pump(controllers);
    EXPECT_EQ(controllers.count(), 2u);

    controllers.rumble();
    EXPECT_EQ(first.rumbles, 1);
    EXPECT_EQ(second.rumbles, 0) << "only the first controller rumbles";
    EXPECT_GT(first.low, 0);
    EXPECT_GT(first.high, 0);

    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(controllers.handle(other)) << "a key is no controller's event";

    ASSERT_EQ(SDL_JoystickDetachVirtual(a), 0) << SDL_GetError();
    EXPECT_EQ(pump(controllers), 1);
    EXPECT_EQ(controllers.count(), 1u) << "an unplugged controller is closed";
    controllers.rumble();
    EXPECT_EQ(second.rumbles, 1) << "the one left is now the first";
    EXPECT_EQ(first.rumbles, 1);
  }
  SDL_Quit();
}

}  // namespace
