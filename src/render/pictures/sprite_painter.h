#pragma once

// The game's pictures, painted by code at start: soft-edged shapes from signed distances, in
// premultiplied RGBA. Plain shapes are white so a tint gives them any colour; icons with a colour
// of their own (coin, heart, blood drop, mosquito) keep it under a white tint.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct SpriteImage {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // premultiplied, rows top to bottom
  // Nine-slice borders in pixels (left, top, right, bottom); all 0 for a picture that stretches.
  int border[4] = {0, 0, 0, 0};
};

std::vector<SpriteImage> paint_sprites();

// The names paint_sprites makes, in its order.
std::vector<std::string> painted_sprite_names();

}  // namespace render
