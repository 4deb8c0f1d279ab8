/*
 * Loads a picture with stb_image as four 8-bit channels and stores it with its colours
 * premultiplied by alpha, leaving the output untouched when the file cannot be read.
 */
#include <stb/stb_image.h>

#include "engine/base/log.h"
#include "render/pictures/png_sprite.h"

namespace desktop {

bool read_png_sprite(const std::filesystem::path& path, SpriteImage& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    engine::log_line("sprite " + path.string() + " cannot be read: " + stbi_failure_reason());
    return false;
  }
  out.name = path.stem().string();
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int k = 0; k < 3; ++k)
      out.rgba[i + k] = static_cast<std::uint8_t>((pixels[i + k] * a + 127) / 255);
    out.rgba[i + 3] = static_cast<std::uint8_t>(a);
  }
  stbi_image_free(pixels);
  return true;
}

}  // namespace desktop
