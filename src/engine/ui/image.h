#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

// A picture inside its UiRect: sprite (none: a plain rectangle), tint colour and fill amount.
// The enabled flag shows and hides the picture itself while the node stays active.
class Image : public Component {
 public:
  Sprite sprite;
  Vec4 color{1.0f};
  FillMethod fill_method = FillMethod::None;
  float fill_amount =
      1.0f;  // [0, 1]; Horizontal fills from the left, Radial clockwise from the top
  bool raycast_target = true;
  bool preserve_aspect = false;

  void set_fill_amount(float v);
};

}  // namespace engine
