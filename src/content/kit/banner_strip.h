#pragma once

// The ad banner keeps its size on the page (a phone banner is 320 x 50 CSS px whatever the
// screen), so the strip the screens leave it at the bottom is as tall, in the canvas's units, as
// that banner and a thumb's clearance above it, and never less than the strip the layouts were
// drawn around (kBannerBand). A rect that must keep clear of the banner follows the strip each
// frame through BannerClearance.

#include "engine/scene/component.h"

namespace engine {
class Canvas;
class Node;
}  // namespace engine

namespace content {

inline constexpr float kBannerWidthCss = 320.0f;
inline constexpr float kBannerHeightCss = 50.0f;
inline constexpr float kBannerGapCss = 24.0f;

// The canvas above node, or nullptr.
const engine::Canvas* canvas_of(const engine::Node& node);
// The strip's height in reference units of the canvas.
float banner_band(const engine::Canvas& canvas);

// Sets its UiRect's y geometry from the strip: size.y = size_base - size_per_band * band (when
// sizes), position.y = position_base - position_per_band * band.
class BannerClearance : public engine::Component {
 public:
  bool sizes = false;
  float size_base = 0.0f;
  float size_per_band = 0.0f;
  float position_base = 0.0f;
  float position_per_band = 0.0f;

  // Applies the strip now (the builders call it so the first frame is laid out already).
  void follow();

 protected:
  void start() override { follow(); }
  void update() override { follow(); }
};

}  // namespace content
