#pragma once

// Touch and mouse as the engine's one pointer, through the page's pointer events on the canvas:
// the first press holds the pointer and every other finger or button is ignored until it lifts,
// so no press counts twice. Positions are canvas pixels (drawable), origin top-left; the host
// turns them into axes with engine::pointer_scale.

namespace engine {
class Input;
}

namespace web {

// Listens on the canvas from now on and pushes into input (which must outlive the page's run).
void listen_for_pointer(engine::Input& input);
// The page was hidden or lost focus: a held pointer is released where it is.
void release_pointer();
// A finger or the mouse button is down on the canvas now (pressed, not yet lifted).
bool pointer_held();
// The pointer is a finger: the last press was a touch, or (before any) the screen is a touch one.
bool pointer_is_touch();

}  // namespace web
