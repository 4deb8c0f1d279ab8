#include "platform/desktop/sdl_image_decoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>

namespace platform::desktop {

// SDL_image readies its PNG and JPEG loaders on first use; done here, that first use is never on
// a worker racing the main thread.
SdlImageDecoder::SdlImageDecoder() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

std::optional<platform::DecodedImage> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                              std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<platform::DecodedImage> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const auto header = platform::read_image_header(bytes);
  if (!header) return fail("not a PNG or JPEG picture");
  if (header->width > kMaxSide || header->height > kMaxSide)
    return fail("the picture is " + std::to_string(header->width) + " x " +
                std::to_string(header->height) + " pixels, more than " + std::to_string(kMaxSide) +
                " on a side");
  if (bytes.size() > INT_MAX) return fail("the picture file is too large");
  if (!platform::image_is_whole(bytes, header->format))
    return fail("the picture file is cut short");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return fail(SDL_GetError());
  SDL_Surface* loaded =
      IMG_LoadTyped_RW(rw, 1, header->format == platform::ImageHeader::Format::Png ? "PNG" : "JPG");
  if (!loaded) return fail(std::string("the picture cannot be decoded: ") + IMG_GetError());
  // The header may lie about the size; the decoded surface is what counts.
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) {
    SDL_FreeSurface(loaded);
    return fail("the decoded picture has an unusable size");
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return fail(std::string("the picture cannot be converted: ") + SDL_GetError());
  platform::DecodedImage out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
  SDL_LockSurface(rgba);
  const std::size_t row_bytes = static_cast<std::size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                      static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::copy_n(row, row_bytes, out.rgba.data() + static_cast<std::size_t>(y) * row_bytes);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace platform::desktop
