#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A text label, drawn inside its UiRect. "\n" breaks lines.
class Text : public Component {
 public:
  std::string text;
  float font_size = 32.0f;  // reference units
  Vec4 color{1.0f};
  TextAlign align = TextAlign::Center;
  bool outline = false;
};

}  // namespace engine
