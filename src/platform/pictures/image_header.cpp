/*
 * Reads a picture's format and size from its header and tells whether the file is complete,
 * without decoding pixels. read_image_header tries PNG, then JPEG. The completeness checks start
 * behind the signature and do not test it, so they count on a header that has been read.
 * image_refusal uses png_whole for PNG but leaves JPEG to jpeg_refusal; jpeg_whole serves
 * image_is_whole alone.
 */
#include "platform/pictures/image_decoder.h"

#include "platform/pictures/jpeg_scans.h"

namespace platform {

namespace {

// The caller must have checked that at + bytes lies within b. Bytes 01 02 give 1 << 8 | 2 = 258.
std::uint32_t big_endian(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

std::optional<ImageHeader> png_header(std::span<const std::uint8_t> b) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature 8, chunk length 4, type 4, width 4 and height 4 make 24 bytes.
  if (b.size() < 24) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (b[static_cast<std::size_t>(i)] != kSignature[i]) return std::nullopt;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return std::nullopt;
  const std::uint32_t w = big_endian(b, 16, 4);
  const std::uint32_t h = big_endian(b, 20, 4);
  // Above 0x7fffffff the casts to int below would not keep the value.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
  return ImageHeader{ImageHeader::Format::Png, static_cast<int>(w), static_cast<int>(h)};
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
std::optional<ImageHeader> jpeg_header(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xff) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xff) {
      ++at;
      continue;
    }
    const std::size_t length = big_endian(b, at + 2, 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the frame range but start no frame.
    const bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (at + 9 > b.size() || length < 7) return std::nullopt;
      const auto h = static_cast<int>(big_endian(b, at + 5, 2));
      const auto w = static_cast<int>(big_endian(b, at + 7, 2));
      if (w == 0 || h == 0) return std::nullopt;
      return ImageHeader{ImageHeader::Format::Jpeg, w, h};
    }
    // length counts its own two bytes but not the marker's: a segment of length 16 moves at by 18.
    at += 2 + length;
  }
  return std::nullopt;
}

// Every chunk whole, up to and including IEND.
bool png_whole(std::span<const std::uint8_t> b) {
  std::size_t at = 8;
  while (at + 12 <= b.size()) {
    const std::size_t length = big_endian(b, at, 4);
    // 12 is the length, type and checksum around a chunk's data. The loop condition keeps the
    // subtraction from wrapping, and comparing this way round avoids an overflowing sum.
    if (length > b.size() - at - 12) return false;
    if (b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D') return true;
    at += 12 + length;
  }
  return false;
}

// The markers up to the first scan, then an end-of-image marker after it. Scan data never holds
// FF D9 (an FF in it is followed by 00 or a restart marker), so the first one found ends the image.
bool jpeg_whole(std::span<const std::uint8_t> b) {
  std::size_t at = 2;
  bool scan = false;
  while (!scan && at + 4 <= b.size()) {
    if (b[at] != 0xff) return false;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xff) {
      ++at;
      continue;
    }
    const std::size_t length = big_endian(b, at + 2, 2);
    if (length < 2) return false;
    // Moves past the scan header before the loop ends, so the search below begins in the scan's
    // data.
    at += 2 + length;
    scan = marker == 0xda;
  }
  if (!scan) return false;
  for (; at + 1 < b.size(); ++at)
    if (b[at] == 0xff && b[at + 1] == 0xd9) return true;
  return false;
}

}  // namespace

bool image_is_whole(std::span<const std::uint8_t> bytes, ImageHeader::Format format) {
  return format == ImageHeader::Format::Png ? png_whole(bytes) : jpeg_whole(bytes);
}

std::optional<std::string> image_refusal(std::span<const std::uint8_t> bytes,
                                         ImageHeader::Format format) {
  if (format == ImageHeader::Format::Jpeg) return jpeg_refusal(bytes);
  if (!png_whole(bytes)) return "the picture file is cut short";
  return std::nullopt;
}

std::optional<ImageHeader> read_image_header(std::span<const std::uint8_t> bytes) {
  if (auto png = png_header(bytes)) return png;
  return jpeg_header(bytes);
}

}  // namespace platform
