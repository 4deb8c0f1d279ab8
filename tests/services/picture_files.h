#pragma once

// Picture files made for the decoders' tests: JPEGs written by libjpeg, PNGs of any colour type
// and bit depth written chunk by chunk.

#include <cstdint>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<std::uint8_t>;

struct JpegOptions {
  int components = 3;  // 1 grey, 3 colour (YCbCr), 4 CMYK (with Adobe's marker, inverted)
  bool progressive = false;
  int restart_rows = 0;  // a restart marker every this many MCU rows; 0: none
};

// A width x height JPEG of `pixels` (components bytes a pixel, rows top to bottom).
Bytes jpeg(int width, int height, const Bytes& pixels, const JpegOptions& options = {});

// A PNG of raw scanlines (each without its filter byte) of the given colour type and bit depth,
// with a tRNS chunk when `transparency` is not empty and a PLTE chunk when `palette` is not.
Bytes png(int width, int height, int colour_type, int bit_depth,
          const std::vector<Bytes>& scanlines, const Bytes& transparency = {},
          const Bytes& palette = {});

// The offsets of a JPEG's start-of-scan markers.
std::vector<std::size_t> scan_starts(const Bytes& jpeg);

}  // namespace picture_files
