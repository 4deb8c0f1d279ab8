/*
 * Paints banner pictures in memory and packs them as PNG, with zlib supplying the compression and
 * the checksums. banner_png fills a pixel buffer, has draw_text stamp a title over it from the dot
 * font, and passes it to encode_png, which wraps the compressed rows in chunks. All three share
 * one buffer layout: rows from the top, no padding, four bytes a pixel in the order red, green,
 * blue, alpha. Nothing random goes in, so the same index and size give the same picture.
 */
#include "png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace standin {

namespace {

// Highest byte first, as PNG stores its numbers: 300 goes out as 00 00 01 2c.
void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data. The type must
// be four characters long. An empty chunk such as IEND has length 0 and a checksum over its type
// only.
void chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// Capital letters, 5 x 7 dots, one byte a row (bit 4 is the left column).
struct Glyph {
  char letter;
  std::uint8_t rows[7];
};
const Glyph kFont[] = {
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
    {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}},
    {'D', {0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}},
    {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
    {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}},
    {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
    {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
    {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}},
    {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}},
    {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}},
    {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0a, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},
};

// Returns null for anything but a capital letter, such as the space in "FLY SWAT"; draw_text then
// leaves a gap.
const Glyph* glyph(char c) {
  for (const Glyph& g : kFont)
    if (g.letter == c) return &g;
  return nullptr;
}

// Writes text in dots of `dot` pixels from (x, y), in white with a dark shadow.
void draw_text(std::vector<std::uint8_t>& px, int width, int height, const std::string& text, int x,
               int y, int dot) {
  // The shadow of the whole text is drawn before any white, so no letter's shadow falls on the
  // white of its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    // With dots of 4 pixels the shadow lies 3 pixels to the right and 3 down.
    const int shift = pass == 0 ? dot / 2 + 1 : 0;
    const std::uint8_t shade = pass == 0 ? 40 : 250;
    int cx = x;
    for (const char c : text) {
      if (const Glyph* g = glyph(c))
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col) {
            // Column 0 tests bit 4 and column 4 tests bit 0, so the letter is not mirrored.
            if (!(g->rows[row] >> (4 - col) & 1)) continue;
            for (int dy = 0; dy < dot; ++dy)
              for (int dx = 0; dx < dot; ++dx) {
                const int px_x = cx + col * dot + dx + shift;
                const int px_y = y + row * dot + dy + shift;
                // Clipped pixel by pixel, so text that is too long is cut at the edge and never
                // wraps to the next row.
                if (px_x < 0 || px_y < 0 || px_x >= width || px_y >= height) continue;
                // Only the three colours are written; alpha keeps the value it had.
                std::uint8_t* d = &px[(static_cast<std::size_t>(px_y) * width + px_x) * 4];
                d[0] = d[1] = d[2] = shade;
              }
          }
      // Five columns and one blank, so 24 pixels a letter with dots of 4. Characters without a
      // glyph advance by the same amount.
      cx += 6 * dot;
    }
  }
}

}  // namespace

// The buffer must hold width * height * 4 bytes, and its size is not checked here.
std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string raw;
  // Each row is preceded by one filter byte: 2 x 2 pixels take 2 * (8 + 1) = 18 bytes.
  raw.reserve(static_cast<std::size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>(y) * width * 4]),
               static_cast<std::size_t>(width) * 4);
  }
  // The size starts as the worst case, and compress replaces it with the real length. Without the
  // resize below, the unused tail would end up in the IDAT chunk.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  packed.resize(packed_size);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // The length 5 is passed because the string holds zero bytes, where a plain C string would end.
  // With width and height this makes the 13 bytes of an IHDR.
  header +=
      std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  // The order is fixed by the format: IHDR first, IEND last.
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

std::string banner_png(int index, int width, int height) {
  static const float kHues[][3] = {{0.95f, 0.35f, 0.3f}, {0.3f, 0.7f, 0.95f},
                                   {0.45f, 0.85f, 0.4f}, {0.95f, 0.75f, 0.25f},
                                   {0.7f, 0.45f, 0.95f}, {0.3f, 0.9f, 0.85f}};
  // The index wraps, so 7 looks like 1. The title below is picked by the same remainder, which
  // keeps colour and title paired; a longer list means changing both tables and both sixes.
  const float* hue = kHues[static_cast<std::size_t>(index) % 6];
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  const float sun_x = width * 0.75f;
  const float sun_y = height * 0.64f;
  const float sun_r = height * 0.2f;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Runs from 0 at the top towards 1 at the bottom, fading the hue to about 45 percent;
      // halfway down it is at 72.5 percent.
      const float t = static_cast<float>(y) / height;
      float c[3];
      for (int k = 0; k < 3; ++k) c[k] = hue[k] * (1.0f - 0.55f * t);
      if (std::hypot(x - sun_x, y - sun_y) < sun_r) c[0] = c[1] = 1.0f, c[2] = 0.85f;
      // At width 300 the stripes are 25 pixels wide from x = 30, and the odd ones are left as
      // gaps. The max avoids dividing by zero below width 12. Division rounds towards zero, so
      // pixels just left of the start would also count as stripe 0; the x test below keeps them
      // out. Stripe 0 begins below 0.48 of the height, stripe 2 below 0.68.
      const int stripe = (x - width / 10) / std::max(1, width / 12);
      if (x > width / 10 && stripe < 5 && stripe % 2 == 0 && y > height * (0.48f + 0.1f * stripe) &&
          y < height * 0.85f)
        c[0] = c[1] = c[2] = 0.97f;
      std::uint8_t* d = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      for (int k = 0; k < 3; ++k)
        d[k] = static_cast<std::uint8_t>(std::lround(std::fmin(c[k], 1.0f) * 255.0f));
      d[3] = 255;
    }
  static const char* kTitles[] = {"FLY SWAT",   "ANT RUN",   "BEE HIVE",
                                  "SNAIL RACE", "FROG JUMP", "OWL NIGHT"};
  const std::string title = kTitles[static_cast<std::size_t>(index) % 6];
  // At height 100 a dot is 2 pixels, so letters are 14 high and the ten characters of "SNAIL RACE"
  // take 120 across. Very low banners still get dots of 1.
  const int dot = std::max(1, height / 34);
  draw_text(px, width, height, title, width / 14, height / 12, dot);
  return encode_png(width, height, px);
}

}  // namespace standin
