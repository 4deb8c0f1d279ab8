/*
 * Turns pointer events on the canvas into calls of mosquito_pointer, which pushes them into the
 * engine's input. A state object on Module records the held pointer, its last position and whether
 * the last press was a touch; the release and both queries work from it.
 */
#include "web/window/web_pointer.h"

#include <emscripten.h>

#include "engine/ui/input.h"

namespace {

// Null until listen_for_pointer runs; positions arriving earlier are dropped.
engine::Input* pointer_input = nullptr;

// clang-format off
EM_JS(void, js_listen_for_pointer, (), {
  const canvas = Module.canvas;
  const state = {held: null, x: 0, y: 0, touch: null};
  Module.mosquitoPointer = state;
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(r.width, 1),
            (e.clientY - r.top) * canvas.height / Math.max(r.height, 1)];
  };
  const send = (xy, down) => {
    state.x = xy[0];
    state.y = xy[1];
    _mosquito_pointer(xy[0], xy[1], down ? 1 : 0);
  };
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    if (state.held !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
    state.held = e.pointerId;
    state.touch = e.pointerType === "touch";
    try {
      // Capture keeps moves and the lift coming when the finger slides off the canvas. It can
      // throw if the pointer is already gone, and the press is still sent.
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
    }
    send(at(e), true);
  });
  canvas.addEventListener("pointermove", (e) => {
    if (state.held === e.pointerId)
      send(at(e), true);
    else if (state.held === null && e.pointerType === "mouse")
      send(at(e), false);
  });
  const lift = (e) => {
    if (state.held !== e.pointerId) return;
    state.held = null;
    send(at(e), false);
  };
  canvas.addEventListener("pointerup", lift);
  canvas.addEventListener("pointercancel", lift);
  // No scrolling, zooming or context menu over the game.
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  canvas.addEventListener("touchstart", (e) => e.preventDefault(), {passive: false});
});
// clang-format on

// clang-format off
EM_JS(void, js_release_pointer, (), {
  const state = Module.mosquitoPointer;
  if (!state || state.held === null) return;
  state.held = null;
  _mosquito_pointer(state.x, state.y, 0);
});
// clang-format on

// clang-format off
EM_JS(int, js_pointer_held, (), {
  const state = Module.mosquitoPointer;
  return state && state.held !== null ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, js_pointer_is_touch, (), {
  const state = Module.mosquitoPointer;
  if (state && state.touch !== null) return state.touch ? 1 : 0;
  return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0;
});
// clang-format on

}  // namespace

// Takes canvas pixels: on a canvas 1920 wide shown at 960 CSS px, a press 100 CSS px from its left
// edge arrives as x = 200.
extern "C" EMSCRIPTEN_KEEPALIVE void mosquito_pointer(float x, float y, int down) {
  if (pointer_input) pointer_input->push({x, y}, down != 0);
}

namespace web {

void listen_for_pointer(engine::Input& input) {
  // Set before the listeners exist, so their first event has a target. Call this once, as each
  // call adds another set of listeners.
  pointer_input = &input;
  js_listen_for_pointer();
}

// Sends the lift at the last known position. The browser's own lift, if it follows, no longer
// matches the held id and is ignored.
void release_pointer() { js_release_pointer(); }

bool pointer_held() { return js_pointer_held() != 0; }

bool pointer_is_touch() { return js_pointer_is_touch() != 0; }

}  // namespace web
