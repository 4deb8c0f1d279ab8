#pragma once

// Hit testing and pointer dispatch for the interface. Elements draw in tree order within a canvas
// (later on top) and canvases by sort order; hit tests run from the top down.

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"

namespace engine {

class World;
class Node;
class Button;
class Slider;
class DragArea;
class Canvas;

class UiSystem {
 public:
  explicit UiSystem(World& world) : world_(world) {}

  // The frame's pointer pass: presses, releases, clicks, slider drags, drag-area events.
  void process_pointer();

  // Interface nodes of active canvases in draw order (for the renderer and hit tests).
  std::vector<Node*> draw_order() const;
  // Enabled canvases on active nodes that are not inside another canvas, in draw order.
  std::vector<Canvas*> canvases() const;
  // The topmost element under p that takes the pointer: a button, slider or drag area (or an
  // image that is a raycast target, which blocks what lies below it).
  Node* hit_test(const Vec2& screen_point) const;

  bool dragging() const { return bool(drag_); }

 private:
  World& world_;
  Ref<Button> pressed_button_;
  Ref<Slider> dragged_slider_;
  Ref<DragArea> drag_;
  bool down_ = false;  // the pointer's state after the last sample handled
  // The press of the pressed button: where and when it began, and how far it has travelled.
  Vec2 press_point_{0.0f};
  double press_time_ = 0.0;
  float press_travel_ = 0.0f;

  void press(const Vec2& point);
  void release(const Vec2& point);
  void follow_slider(const Vec2& point);
  void follow_press(const Vec2& point);
  // The pressed button's press is a tap: little travel, soon lifted.
  bool press_is_tap() const;
  // To the area held at some moment of this frame.
  void deliver_drag(DragArea* area);
};

}  // namespace engine
