#pragma once

// Mouse and touch as the engine's one pointer. Events that SDL synthesises from the other kind
// (mouse from touch, touch from mouse) are dropped, and while one kind holds the pointer the
// other is ignored, so no press is ever counted twice.

#include <cstdint>

#include "engine/base/math.h"

union SDL_Event;

namespace engine {
class Input;
}

namespace desktop {

class PointerInput {
 public:
  // Window points to drawable pixels (HiDPI), and the drawable size for touch positions.
  void set_geometry(engine::Vec2 window_points, engine::Vec2 drawable_pixels);
  // Returns true when the event was a pointer event (used or dropped).
  bool handle(const SDL_Event& event, engine::Input& input);
  // The window lost focus or was hidden: a held pointer is released where it is.
  void release(engine::Input& input);

  enum class Source { None, Mouse, Touch };
  Source holder() const { return holder_; }

 private:
  engine::Vec2 from_window(float x, float y) const;

  engine::Vec2 window_{1.0f};
  engine::Vec2 drawable_{1.0f};
  engine::Vec2 last_{0.0f};
  Source holder_ = Source::None;
  std::int64_t finger_ = 0;
};

}  // namespace desktop
