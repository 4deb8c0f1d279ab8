#pragma once

#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

// A control inside its UiRect. A click is a press and release on the same interactable button;
// the listeners run in the order added. The renderer tints the node's Image with pressed_tint
// while held and disabled_tint while not interactable.
class Button : public Component {
 public:
  bool interactable = true;
  Vec4 pressed_tint{0.8f, 0.8f, 0.8f, 1.0f};
  Vec4 disabled_tint{0.6f, 0.6f, 0.6f, 0.7f};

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
