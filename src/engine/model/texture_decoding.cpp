/*
 * Turns PNG or JPEG bytes in memory into an immutable RGBA texture with a fresh id. The picture's
 * header is read first, so an oversized picture is refused before its pixels are decoded, and each
 * refusal is a ModelError carrying the file's name.
 */
#include "engine/model/texture_decoding.h"

#include <climits>
#include <cstring>

#include "engine/model/model.h"
#include "engine/model/model_loader.h"

// A private copy: the web build links stb_image's own functions elsewhere, and a model's pictures
// need only these two formats.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Takes effect only when defined before the include below.
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

std::shared_ptr<const TexturePixels> decode_texture(std::span<const std::uint8_t> bytes,
                                                    const std::string& file) {
  // stb_image takes the length as an int, so a longer span would not survive the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
    throw ModelError(file, "a picture has no usable bytes");
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
    throw ModelError(file, std::string("a picture cannot be read: ") + stbi_failure_reason());
  if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide)
    throw ModelError(file, "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                               " is larger than " + std::to_string(kMaxTextureSide) + " on a side");
  // The final 4 forces RGBA output; channels still receives the file's own count, so it must not
  // size the copy.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  if (!pixels)
    throw ModelError(file, std::string("a picture cannot be decoded: ") + stbi_failure_reason());
  auto texture = std::make_shared<TexturePixels>();
  texture->id = MeshGeometry::next_id();
  texture->width = w;
  texture->height = h;
  // Widening w first keeps the product out of int arithmetic; 2x3 pixels copy 24 bytes.
  texture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return texture;
}

}  // namespace engine
