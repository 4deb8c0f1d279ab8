/*
 * Loads one PNG into a SpriteImage as tightly packed RGBA with premultiplied alpha, named after
 * the file without its extension. On failure it logs, returns false and leaves the output
 * untouched.
 */
#include "render/pictures/png_sprite.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/base/log.h"

namespace desktop {

bool read_png_sprite(const std::filesystem::path& path, SpriteImage& out) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) {
    engine::log_line("sprite " + path.string() + " cannot be read: " + IMG_GetError());
    return false;
  }
  // On little-endian machines this packed format lies in memory as R, G, B, A, the byte order read
  // below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    engine::log_line("sprite " + path.string() + " cannot be converted: " + SDL_GetError());
    return false;
  }
  out.name = path.stem().string();
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<std::size_t>(rgba->w * rgba->h * 4));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const std::uint8_t* s = row + x * 4;
      std::uint8_t* d = &out.rgba[static_cast<std::size_t>((y * rgba->w + x) * 4)];
      const unsigned a = s[3];
      // Colour is scaled by alpha, with 127 added to round to nearest: 200 at alpha 128 gives
      // 25727 / 255 = 100. Alpha 255 keeps the colour exactly and alpha 0 turns it to zero.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((s[k] * a + 127) / 255);
      d[3] = static_cast<std::uint8_t>(a);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace desktop
