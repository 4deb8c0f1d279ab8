#pragma once

// Reading a PNG file as a sprite: SDL2_image on the desktop; the web build brings its own.

#include <filesystem>

#include "render/pictures/sprite_painter.h"

namespace desktop {

// The picture as premultiplied RGBA, named by the file name without ".png". False (with a log
// line) when the file cannot be read.
bool read_png_sprite(const std::filesystem::path& path, SpriteImage& out);

}  // namespace desktop
