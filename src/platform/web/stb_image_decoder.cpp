/*
 * Turns the bytes of a PNG or JPEG into RGBA pixels. The header, the side lengths, the byte count
 * and image_refusal are all checked before stb_image sees the data, so a refused picture costs no
 * pixel buffer. Each refusal returns nullopt, and its reason is written only when the caller
 * passed an error string.
 */
#include "platform/web/stb_image_decoder.h"

#include <stb/stb_image.h>

#include <limits>

namespace platform::web {

std::optional<platform::DecodedImage> StbImageDecoder::decode(std::span<const std::uint8_t> bytes,
                                                              std::string* error) {
  const std::optional<platform::ImageHeader> header = platform::read_image_header(bytes);
  if (!header) {
    if (error) *error = "not a PNG or JPEG picture";
    return std::nullopt;
  }
  if (header->width <= 0 || header->height <= 0 || header->width > kMaxSide ||
      header->height > kMaxSide) {
    if (error)
      *error = "a picture of " + std::to_string(header->width) + "x" +
               std::to_string(header->height) + " pixels is larger than " +
               std::to_string(kMaxSide) + " on a side";
    return std::nullopt;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    if (error) *error = "the picture file is too large";
    return std::nullopt;
  }
  if (auto refusal = platform::image_refusal(bytes, header->format)) {
    if (error) *error = std::move(*refusal);
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand every picture to four channels, whatever the file holds;
  // the copy below relies on w * h * 4 bytes.
  stbi_uc* pixels =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    if (error) *error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
    return std::nullopt;
  }
  platform::DecodedImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace platform::web
