#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Pixels of a decoded picture: rows top to bottom, 4 bytes a pixel (R, G, B, A, not premultiplied).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// What an encoded picture's header says, read before anything is decoded.
struct ImageHeader {
  enum class Format { Png, Jpeg } format = Format::Png;
  int width = 0;
  int height = 0;
};

// PNG and JPEG only; nothing for anything else or a broken header.
std::optional<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes);
// False for a file cut short: a PNG without its whole IEND chunk, a JPEG without an end-of-image
// marker after its first scan. Decoders fill a cut picture with grey instead of failing.
bool image_is_whole(std::span<const std::uint8_t> bytes, ImageHeader::Format format);
// Why a picture whose header reads must still not be decoded, or nothing when it may: a file cut
// short, and for a JPEG what jpeg_refusal (jpeg_scans.h) finds. Every decoder asks this first, so
// they refuse alike what one of them would draw wrong or spend long on.
std::optional<std::string> image_refusal(std::span<const std::uint8_t> bytes,
                                         ImageHeader::Format format);

// Decodes PNG and JPEG files held in memory.
class ImageDecoder {
 public:
  // Larger pictures are refused from their header, before a pixel is decoded.
  static constexpr int kMaxSide = 2048;

  virtual ~ImageDecoder() = default;
  // Nothing, with the reason in `error`, for a file that is not such a picture or is too large.
  virtual std::optional<DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                             std::string* error) = 0;
};

}  // namespace platform
