#include "platform/desktop/sdl_image_decoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>

namespace platform::desktop {

namespace {

// A grey PNG (colour type 0) with a tRNS chunk, which names the grey that is see-through.
bool grey_with_clear_grey(std::span<const std::uint8_t> b) {
  if (b.size() < 33 || b[25] != 0) return false;
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::size_t length =
        static_cast<std::size_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    const auto is = [&](const char* type) { return std::equal(type, type + 4, &b[at + 4]); };
    if (is("tRNS")) return true;
    if (is("IDAT") || length > b.size() - at - 12) return false;
    at += 12 + length;
  }
  return false;
}

}  // namespace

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
  if (auto refusal = platform::image_refusal(bytes, header->format)) return fail(*refusal);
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
  platform::DecodedImage out;
  out.width = loaded->w;
  out.height = loaded->h;
  out.rgba.resize(static_cast<std::size_t>(loaded->w) * static_cast<std::size_t>(loaded->h) * 4);
  // SDL2_image hands such a picture over as grey and alpha byte pairs in a surface it calls
  // 16-bit RGB, which converts to yellow and blue.
  if (header->format == platform::ImageHeader::Format::Png && !loaded->format->palette &&
      loaded->format->BytesPerPixel == 2 && grey_with_clear_grey(bytes)) {
    SDL_LockSurface(loaded);
    std::uint8_t* to = out.rgba.data();
    for (int y = 0; y < loaded->h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(loaded->pixels) +
                        static_cast<std::ptrdiff_t>(y) * loaded->pitch;
      for (int x = 0; x < loaded->w; ++x, to += 4) {
        to[0] = to[1] = to[2] = row[2 * x];
        to[3] = row[2 * x + 1];
      }
    }
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return out;
  }
  // Copied straight into the result (a converted surface would be one more picture's worth of
  // memory): colours as they are, alpha where the picture has it, opaque where it has none, and
  // pixels of a colour key left clear.
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.rgba.data(), out.width, out.height, 32,
                                                       out.width * 4, SDL_PIXELFORMAT_ABGR8888);
  const bool copied = to && SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
                      SDL_BlitSurface(loaded, nullptr, to, nullptr) == 0;
  const std::string why = copied ? "" : SDL_GetError();
  if (to) SDL_FreeSurface(to);
  SDL_FreeSurface(loaded);
  if (!copied) return fail("the picture cannot be converted: " + why);
  return out;
}

}  // namespace platform::desktop
