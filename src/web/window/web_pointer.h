#pragma once

// Touch and mouse as the engine's one pointer, through the page's pointer events on the canvas:
// the first press holds the pointer and every other finger or button is ignored until it lifts,
// so no press counts twice. Positions are canvas pixels (drawable), origin top-left; the host
// turns them into axes with pointer_axis_scale below.

namespace engine {
class Input;
}

namespace web {

// A finger's drag turns the mosquito as far per CSS px on every screen: the figure a 360-px-high
// phone had when the axes counted units of a 720-high screen. Counting the screen's height instead
// made a tablet's finger travel twice as far for the same turn.
inline constexpr float kAxisUnitsPerCssPx = 2.0f;

// Axis units per canvas pixel, where a CSS px is css_px_per_canvas_px canvas pixels' worth.
inline float pointer_axis_scale(double css_px_per_canvas_px) {
  return css_px_per_canvas_px > 0.0 ? kAxisUnitsPerCssPx * static_cast<float>(css_px_per_canvas_px)
                                    : 0.0f;
}

// Listens on the canvas from now on and pushes into input (which must outlive the page's run).
void listen_for_pointer(engine::Input& input);
// The page was hidden or lost focus: a held pointer is released where it is.
void release_pointer();
// A finger or the mouse button is down on the canvas now (pressed, not yet lifted).
bool pointer_held();

}  // namespace web
