#pragma once

// The pixel size a label is drawn at. A label is set at its font size on its canvas, and smaller
// where it would be wider than its rect, so no label spills out of its place.

namespace render {

// px: the label's size on its canvas; width: the label's width at px; room: its rect's width (0
// or less: any width fits). Never below 4 px, where no glyph is legible anyway.
int fitted_label_px(int px, float width, float room);

}  // namespace render
