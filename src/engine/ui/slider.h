#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

// A horizontal slider inside its UiRect. Setting the value clamps it to [min, max] and runs the
// change listeners when it changed. Dragging the pointer on it sets the value from the position.
class Slider : public Component {
 public:
  float min = 0.0f;
  float max = 1.0f;

  float value() const { return value_; }
  void set_value(float v);
  void set_value_without_notify(float v);
  void add_listener(std::function<void(float)> listener) {
    listeners_.push_back(std::move(listener));
  }
  bool interactable = true;

 private:
  float value_ = 0.0f;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
