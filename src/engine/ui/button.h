#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

// A tap on a tap-only button: the finger may wander this far from where it came down (a
// phone's touch slop) and stay down this long (under a long press) before it is no tap.
inline constexpr float kTapSlopPoints = 10.0f;
inline constexpr double kTapLongestSeconds = 0.5;

// A control inside its UiRect. A click is a press and release on the same interactable button;
// the listeners run in the order added. The renderer tints the node's Image with pressed_tint
// while held and disabled_tint while not interactable.
class Button : public Component {
 public:
  bool interactable = true;
  Vec4 pressed_tint{0.8f, 0.8f, 0.8f, 1.0f};
  Vec4 disabled_tint{0.6f, 0.6f, 0.6f, 0.7f};
  // A button the size of a screen, where a pull or a long press lands on it too: only a tap
  // clicks it, a press that travels at most kTapSlopPoints (the host's points: CSS px in a
  // browser) from where it began and lasts at most kTapLongestSeconds of real time.
  bool tap_only = false;

  void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // What a completed click does: runs the listeners when the button is interactable and live.
  // Returns whether they ran. Tests and the pilot may call it directly.
  bool click();
  bool pressed() const { return pressed_; }

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
