#pragma once

// Layout of an interface node, in the reference units of its canvas (origin top-left, y down).
// The rect spans from anchor_min to anchor_max of the parent rect (fractions), grown by size and
// moved by position, with the pivot as the point that position places:
//   left/top  = parent + anchor_min * parent_size + position - pivot * size   (when anchors meet)
// With anchor_min != anchor_max the rect stretches and size adds to the stretched span.
// The frame says what "parent" means: the parent's rect, the canvas's safe area (what no notch or
// home bar covers) or the whole canvas, so a backdrop can fill the screen under a panel that keeps
// to the safe area.

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

struct Rect {
  Vec2 min{0.0f};  // top-left
  Vec2 max{0.0f};  // bottom-right
  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  bool contains(const Vec2& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

enum class UiFrame { Parent, SafeArea, Canvas };

class UiRect : public Component {
 public:
  UiFrame frame = UiFrame::Parent;
  Vec2 anchor_min{0.5f};
  Vec2 anchor_max{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};
  // Grows the rect that takes presses beyond the drawn one, on each side, in reference units.
  Vec2 touch_padding{0.0f};

  // Rect in canvas reference units.
  Rect rect() const;
  // Rect in window pixels.
  Rect screen_rect() const;
  // The rect that takes presses, in window pixels.
  Rect touch_rect() const;

  // Helpers for builders.
  UiRect& stretch(float inset = 0.0f);                                // fill the parent
  UiRect& at(Vec2 anchor, Vec2 pos, Vec2 sz, Vec2 piv = Vec2{0.5f});  // fixed size at an anchor
};

}  // namespace engine
