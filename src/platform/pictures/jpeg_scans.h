#pragma once

// A walk over every scan of a JPEG file, reading its Huffman codes without decoding a pixel, so
// a file is refused before a decoder spends long on it or fills what it lacks with grey: the
// kinds both decoders draw alike (baseline, extended and progressive Huffman, grey or YCbCr), at
// most kMaxJpegScans scans, every block of the picture present in the data.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Far above what encoders write (ten for a progressive colour picture), far below a scan bomb.
inline constexpr int kMaxJpegScans = 100;

// Why the JPEG file must not be decoded, or nothing when it may.
std::optional<std::string> jpeg_refusal(std::span<const std::uint8_t> bytes);

}  // namespace platform
