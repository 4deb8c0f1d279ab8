#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// An RGBA picture (rows top to bottom) as the bytes of a PNG file.
std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgba);

// A banner picture of our own for promoted game number `index`: a sky in its own hue with a sun
// and three stripes under the game's name, so each game's banner looks different.
std::string banner_png(int index, int width = 600, int height = 300);

}  // namespace standin
