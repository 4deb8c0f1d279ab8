#pragma once

// The renderer draws premultiplied pixels; pictures decoded with straight alpha are turned so
// here.

#include <cstdint>

namespace render {

// A colour channel multiplied by its alpha, rounded.
inline std::uint8_t premultiplied(unsigned channel, unsigned alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

}  // namespace render
