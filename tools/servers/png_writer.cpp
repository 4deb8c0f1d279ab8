#include "png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>(y) * width * 4]), static_cast<std::size_t>(width) * 4);
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(packed_size);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

std::string banner_png(int index, int width, int height) {
  static const float kHues[][3] = {{0.95f, 0.35f, 0.3f}, {0.3f, 0.7f, 0.95f}, {0.45f, 0.85f, 0.4f},
                                   {0.95f, 0.75f, 0.25f}, {0.7f, 0.45f, 0.95f}, {0.3f, 0.9f, 0.85f}};
  const float* hue = kHues[static_cast<std::size_t>(index) % 6];
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  const float sun_x = width * 0.75f;
  const float sun_y = height * 0.4f;
  const float sun_r = height * 0.22f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float t = static_cast<float>(y) / height;
      float c[3];
      for (int k = 0; k < 3; ++k) c[k] = hue[k] * (1.0f - 0.55f * t);
      if (std::hypot(x - sun_x, y - sun_y) < sun_r) c[0] = c[1] = 1.0f, c[2] = 0.85f;
      const int stripe = (x - width / 10) / std::max(1, width / 12);
      if (x > width / 10 && stripe < 5 && stripe % 2 == 0 && y > height * (0.3f + 0.1f * stripe) && y < height * 0.85f)
        c[0] = c[1] = c[2] = 0.97f;
      std::uint8_t* d = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(std::lround(std::fmin(c[k], 1.0f) * 255.0f));
      d[3] = 255;
    }
  return encode_png(width, height, px);
}

}  // namespace standin
