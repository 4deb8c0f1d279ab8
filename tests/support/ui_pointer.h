#pragma once

// Pointer helpers for tests: press, move and release through the world's input, a frame at a time,
// as the desktop host and the pilot do.

#include <string_view>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"

namespace ui_pointer {

// Centre of the node's UiRect in window pixels.
inline engine::Vec2 centre_of(const engine::Node& node) {
  const auto* rect = node.get_component<engine::UiRect>();
  return rect ? rect->screen_rect().centre() : engine::Vec2{-1.0f};
}

// One frame with the pointer at p, held or not.
inline void pointer_frame(engine::World& world, engine::Vec2 p, bool down) {
  world.input().push(p, down);
  world.run_frames(1);
}

// A press on one frame and a release on the next, both at p.
inline void tap(engine::World& world, engine::Vec2 p) {
  pointer_frame(world, p, true);
  pointer_frame(world, p, false);
}

// Taps the centre of the active node of that name; false when there is none with a UiRect.
inline bool click_node(engine::World& world, std::string_view name) {
  const engine::Node* node = world.find_active(name);
  if (!node || !node->get_component<engine::UiRect>()) return false;
  tap(world, centre_of(*node));
  return true;
}

// Presses at from, moves by step on each of `frames` held frames, then releases where it is.
inline void drag(engine::World& world, engine::Vec2 from, engine::Vec2 step, int frames) {
  engine::Vec2 p = from;
  pointer_frame(world, p, true);
  for (int i = 0; i < frames; ++i) {
    p += step;
    pointer_frame(world, p, true);
  }
  pointer_frame(world, p, false);
}

}  // namespace ui_pointer
