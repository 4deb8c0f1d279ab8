#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

template <class T>
T* live_component(const Node& node) {
  for (T* c : node.get_components<T>())
    if (c->active_and_enabled()) return c;
  return nullptr;
}

bool inside_other_canvas(const Canvas& canvas) {
  for (const Node* n = canvas.node().parent(); n; n = n->parent())
    if (live_component<Canvas>(*n)) return true;
  return false;
}

void collect(Node& node, std::vector<Node*>& out) {
  if (!node.active_in_hierarchy() || node.destroy_pending()) return;
  if (node.get_component<UiRect>()) out.push_back(&node);
  for (std::size_t i = 0; i < node.child_count(); ++i) collect(*node.child(i), out);
}

bool takes_pointer(const Node& node) {
  if (live_component<Button>(node) || live_component<Slider>(node) ||
      live_component<DragArea>(node))
    return true;
  for (Image* image : node.get_components<Image>())
    if (image->raycast_target && image->active_and_enabled()) return true;
  return false;
}

// A blocking image inside a button (or slider) hands the press to it, as a button's icon should.
Node* owner_of_press(Node& hit) {
  if (live_component<Button>(hit) || live_component<Slider>(hit) || live_component<DragArea>(hit))
    return &hit;
  for (Node* n = &hit; n; n = n->parent()) {
    if (live_component<Button>(*n) || live_component<Slider>(*n)) return n;
    if (n->get_component<Canvas>()) break;
  }
  return &hit;
}

}  // namespace

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : world_.components_of_type<Canvas>())
    if (c->active_and_enabled() && !c->node().destroy_pending() && !inside_other_canvas(*c))
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

std::vector<Node*> UiSystem::draw_order() const {
  std::vector<Node*> out;
  for (Canvas* c : canvases()) collect(c->node(), out);
  return out;
}

Node* UiSystem::hit_test(const Vec2& screen_point) const {
  const std::vector<Node*> order = draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Node& node = **it;
    if (!takes_pointer(node)) continue;
    if (!node.get_component<UiRect>()->touch_rect().contains(screen_point)) continue;
    return owner_of_press(node);
  }
  return nullptr;
}

void UiSystem::process_pointer() {
  // A finger that lifts within the frame still drags by the way it moved before it lifted.
  Ref<DragArea> held = drag_;
  for (const PointerSample& s : world_.input().samples()) {
    if (s.down && !down_) {
      press(s.position);
      held = drag_;
    } else if (!s.down && down_)
      release(s.position);
    else if (s.down) {
      follow_slider(s.position);
      follow_press(s.position);
    }
    down_ = s.down;
  }
  if (Button* b = pressed_button_.get(); b && !b->active_and_enabled()) b->pressed_ = false;
  deliver_drag(held.get());
}

void UiSystem::press(const Vec2& point) {
  pressed_button_.reset();
  dragged_slider_.reset();
  drag_.reset();
  Node* hit = hit_test(point);
  if (!hit) return;
  if (Button* b = live_component<Button>(*hit)) {
    // A button that is not interactable still takes the press, so nothing below it reacts.
    b->pressed_ = true;
    pressed_button_ = b;
    press_point_ = point;
    press_time_ = world_.time().unscaled_time();
    press_travel_ = 0.0f;
  } else if (Slider* s = live_component<Slider>(*hit)) {
    dragged_slider_ = s;
    follow_slider(point);
  } else if (DragArea* d = live_component<DragArea>(*hit)) {
    drag_ = d;
  }
}

void UiSystem::release(const Vec2& point) {
  follow_slider(point);
  dragged_slider_.reset();
  drag_.reset();
  Button* pressed = pressed_button_.get();
  pressed_button_.reset();
  if (!pressed) return;
  pressed->pressed_ = false;
  follow_press(point);
  Node* hit = hit_test(point);
  if (!hit || live_component<Button>(*hit) != pressed || !pressed->interactable) return;
  if (pressed->tap_only && !press_is_tap()) return;
  world_.guarded(*pressed, "click", [&] { pressed->click(); });
}

void UiSystem::follow_press(const Vec2& point) {
  if (pressed_button_) press_travel_ = std::max(press_travel_, glm::length(point - press_point_));
}

bool UiSystem::press_is_tap() const {
  const float points = press_travel_ / world_.pixel_density();
  const double held = world_.time().unscaled_time() - press_time_;
  return points <= kTapSlopPoints && held <= kTapLongestSeconds;
}

void UiSystem::follow_slider(const Vec2& point) {
  Slider* s = dragged_slider_.get();
  if (!s || !s->active_and_enabled() || !s->interactable) return;
  const UiRect* rect = s->node().get_component<UiRect>();
  if (!rect) return;
  const Rect r = rect->screen_rect();
  const float width = r.size().x;
  const float t = width > 0.0f ? clamp01((point.x - r.min.x) / width) : 0.0f;
  world_.guarded(*s, "slider change", [&] { s->set_value(s->min + t * (s->max - s->min)); });
}

void UiSystem::deliver_drag(DragArea* area) {
  if (!area) return;
  Node& node = area->node();
  if (!node.active_in_hierarchy() || node.destroy_pending()) {
    if (drag_.get() == area) drag_.reset();
    return;
  }
  // A resting finger is not a drag: a frame without motion while held (a press's own frame
  // included, since the jump into a press is not motion, and the lift's own step) delivers
  // nothing, so holding still or lifting off cannot undo a bite.
  if (!world_.input().moved_while_held()) return;
  // Snapshot: a drag handler may add or destroy components of its own node.
  std::vector<Ref<Component>> targets;
  for (std::size_t i = 0; i < node.component_count(); ++i) targets.emplace_back(node.component(i));
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->active_and_enabled()) continue;
    world_.guarded(*c, "on_drag", [&] { c->on_drag(); });
  }
}

}  // namespace engine
