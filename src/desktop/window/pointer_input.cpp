/*
 * Turns SDL mouse and finger events into positions in drawable pixels with a down or up state, and
 * pushes them to the engine's input. The holder decides which events count: a press takes it, the
 * matching release gives it back. The last position is kept so that a forced release can happen
 * where the pointer was.
 */
#include "desktop/window/pointer_input.h"

#include <SDL2/SDL.h>

#include "engine/ui/input.h"

namespace desktop {

// At least 1 in each direction, so a zero-sized window cannot cause a division by zero.
void PointerInput::set_geometry(engine::Vec2 window_points, engine::Vec2 drawable_pixels) {
  window_ = glm::max(window_points, engine::Vec2(1.0f));
  drawable_ = glm::max(drawable_pixels, engine::Vec2(1.0f));
}

engine::Vec2 PointerInput::from_window(float x, float y) const {
  // In a window 1280 points wide with 2560 pixels, x = 100 becomes 200.
  return engine::Vec2(x, y) * (drawable_ / window_);
}

bool PointerInput::handle(const SDL_Event& e, engine::Input& input) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (holder_ == Source::Touch) return true;
      last_ = from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      holder_ = down ? Source::Mouse : Source::None;
      input.push(last_, down);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || holder_ == Source::Touch) return true;
      last_ = from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Without a held button this is a hover: the position moves and the state stays up.
      input.push(last_, holder_ == Source::Mouse);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // SDL gives finger positions as fractions of the window, so 0.5 across 2560 pixels is 1280.
      const engine::Vec2 at{e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
      if (e.type == SDL_FINGERDOWN) {
        // A second finger, or a finger while the mouse is held, is not a new pointer.
        if (holder_ != Source::None) return true;
        holder_ = Source::Touch;
        finger_ = e.tfinger.fingerId;
        last_ = at;
        input.push(at, true);
        return true;
      }
      // Only the finger that took the pointer may move or release it.
      if (holder_ != Source::Touch || e.tfinger.fingerId != finger_) return true;
      last_ = at;
      if (e.type == SDL_FINGERUP) holder_ = Source::None;
      input.push(at, e.type == SDL_FINGERMOTION);
      return true;
    }
    default:
      return false;
  }
}

void PointerInput::release(engine::Input& input) {
  if (holder_ == Source::None) return;
  holder_ = Source::None;
  input.push(last_, false);
}

}  // namespace desktop
