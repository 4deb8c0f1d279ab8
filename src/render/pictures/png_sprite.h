#pragma once

// Reading a PNG file of assets/sprites as a sprite, through the front end's platform decoder.

#include <filesystem>

#include "render/pictures/sprite_painter.h"

namespace platform {
class ImageDecoder;
}

namespace render {

// The decoder the sprites are read with: each front end defines it (its platform::ImageDecoder).
// Used from the thread that loads the sprites.
platform::ImageDecoder& sprite_decoder();

// The picture as premultiplied RGBA, named by the file name without ".png". False (with a log
// line) when the file cannot be read or decoded.
bool read_png_sprite(const std::filesystem::path& path, SpriteImage& out);

}  // namespace render
