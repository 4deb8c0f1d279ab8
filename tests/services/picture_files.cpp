/*
 * Builds picture files in memory for tests of decoders. JPEG pixels go row by row through libjpeg,
 * whose output is copied into a byte vector; a PNG is put together from its signature and chunks,
 * with zlib compressing and checksumming. PNG rows are taken as given, so a file can hold fewer
 * than its header says. The marker walk then finds the scans of a finished JPEG, so that a caller
 * can cut or repeat them.
 */
#include "picture_files.h"

#include <zlib.h>

#include <jpeglib.h>
#include <cstdio>

namespace picture_files {

Bytes jpeg(int width, int height, const Bytes& pixels, const JpegOptions& options) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = options.components;
  c.in_color_space = options.components == 1   ? JCS_GRAYSCALE
                     : options.components == 4 ? JCS_CMYK
                                               : JCS_RGB;
  // The defaults depend on the colour space set above and would overwrite the quality, progression
  // and restart settings, which therefore follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (options.progressive) jpeg_simple_progression(&c);
  c.restart_in_rows = options.restart_rows;
  jpeg_start_compress(&c, TRUE);
  const std::size_t row = static_cast<std::size_t>(width) * options.components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW line = const_cast<JSAMPROW>(&pixels[c.next_scanline * row]);
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The memory destination allocated this buffer and leaves it to the caller, so it is copied and
  // then freed.
  Bytes file(out, out + size);
  std::free(out);
  return file;
}

namespace {

void put_u32(Bytes& out, std::uint32_t v) {
  // Writes the highest byte first, as PNG requires: 300 becomes 00 00 01 2c.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  // The checksum covers the type and the data but not the length, which is why those two are
  // gathered in one buffer.
  put_u32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

Bytes png(int width, int height, int colour_type, int bit_depth,
          const std::vector<Bytes>& scanlines, const Bytes& transparency, const Bytes& palette) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {static_cast<std::uint8_t>(bit_depth),
                               static_cast<std::uint8_t>(colour_type), 0, 0, 0});
  chunk(out, "IHDR", header);
  if (!palette.empty()) chunk(out, "PLTE", palette);
  if (!transparency.empty()) chunk(out, "tRNS", transparency);
  Bytes raw;
  for (const Bytes& line : scanlines) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), line.begin(), line.end());
  }
  // Reserves the worst case; compress then stores the real size, and the unused end is cut off.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packed_size);
  compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(packed_size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

std::vector<std::size_t> scan_starts(const Bytes& jpeg) {
  std::vector<std::size_t> at;
  // Starts after the two-byte start-of-image marker. A segment's length counts its own two bytes
  // but not the marker's, hence the steps of 2 + length.
  for (std::size_t i = 2; i + 3 < jpeg.size();) {
    if (jpeg[i] != 0xff) return at;
    const std::uint8_t marker = jpeg[i + 1];
    if (marker == 0xd9) return at;
    const std::size_t length = static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3];
    if (marker != 0xda) {
      i += 2 + length;
      continue;
    }
    at.push_back(i);
    // The scan's data runs to the next marker that is neither a stuffed byte nor a restart.
    for (i += 2 + length; i + 1 < jpeg.size(); ++i)
      if (jpeg[i] == 0xff && jpeg[i + 1] != 0 && !(jpeg[i + 1] >= 0xd0 && jpeg[i + 1] <= 0xd7))
        break;
  }
  return at;
}

}  // namespace picture_files
