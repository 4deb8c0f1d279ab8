/*
 * Resolves layout on demand: rect() asks the nearest ancestor with a canvas or UiRect for its
 * rect, which recurses up to the canvas. Nothing is cached, so a changed anchor or window size
 * shows in the next call. Screen and touch rects scale that result to pixels.
 */
#include "engine/ui/ui_rect.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// The canvas a node belongs to: its own, else the nearest ancestor's.
const Canvas* canvas_of(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (const Canvas* c = n->get_component<Canvas>()) return c;
  return nullptr;
}

// The rect that node's children lay out in. Nodes without a UiRect pass their parent's through;
// outside any canvas the window itself is the parent, one unit per pixel.
Rect container_rect(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    // The canvas is tested first because a node carrying both takes its size from the canvas.
    if (const Canvas* c = n->get_component<Canvas>()) return Rect{Vec2{0.0f}, c->size()};
    if (const UiRect* r = n->get_component<UiRect>()) return r->rect();
  }
  // A null node, as for a UiRect without a parent, yields an empty rect.
  return Rect{Vec2{0.0f}, node ? node->world().screen_size() : Vec2{0.0f}};
}

Rect frame_rect(const UiRect& r) {
  if (r.frame != UiFrame::Parent) {
    const Canvas* c = r.node().parent() ? canvas_of(*r.node().parent()) : nullptr;
    if (c) return r.frame == UiFrame::SafeArea ? c->safe_rect() : Rect{Vec2{0.0f}, c->size()};
  }
  // Also the fallback for SafeArea and Canvas frames when no ancestor has a canvas.
  return container_rect(r.node().parent());
}

}  // namespace

Rect UiRect::rect() const {
  if (const Canvas* c = node().get_component<Canvas>()) return Rect{Vec2{0.0f}, c->size()};
  const Rect parent = frame_rect(*this);
  const Vec2 parent_size = parent.size();
  const Vec2 anchor_lo = parent.min + anchor_min * parent_size;
  const Vec2 anchor_hi = parent.min + anchor_max * parent_size;
  // For stretch(20) in a 1280x720 parent, size is -40, so span is 1240x680; the pivot point (640,
  // 360) then puts min at (20, 20).
  const Vec2 span = anchor_hi - anchor_lo + size;
  const Vec2 pivot_point = anchor_lo + (anchor_hi - anchor_lo) * pivot + position;
  const Vec2 min = pivot_point - pivot * span;
  return Rect{min, min + span};
}

Rect UiRect::screen_rect() const {
  const Rect r = rect();
  const Canvas* c = canvas_of(node());
  const float s = c ? c->scale() : 1.0f;
  return Rect{r.min * s, r.max * s};
}

Rect UiRect::touch_rect() const {
  const Rect r = screen_rect();
  const Canvas* c = canvas_of(node());
  const Vec2 pad = touch_padding * (c ? c->scale() : 1.0f);
  return Rect{r.min - pad, r.max + pad};
}

UiRect& UiRect::stretch(float inset) {
  anchor_min = Vec2{0.0f};
  anchor_max = Vec2{1.0f};
  pivot = Vec2{0.5f};
  position = Vec2{0.0f};
  // Twice the inset, since the centred pivot splits the shrinkage between both sides.
  size = Vec2{-2.0f * inset};
  return *this;
}

UiRect& UiRect::at(Vec2 anchor, Vec2 pos, Vec2 sz, Vec2 piv) {
  anchor_min = anchor;
  anchor_max = anchor;
  position = pos;
  size = sz;
  pivot = piv;
  return *this;
}

}  // namespace engine
