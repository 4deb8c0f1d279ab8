// The label font of the web build: stb_truetype glyphs laid out line by line as SDL2_ttf does on
// the desktop (same size in pixels per em, same line skip), so labels keep their layout.

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "render/pictures/label_font.h"

namespace render {

namespace {

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<std::vector<int>> lines_of(const std::string& text) {
  // Starting with one line means even empty text yields a line, so render can take the maximum of
  // the widths without checking for an empty list.
  std::vector<std::vector<int>> lines(1);
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xe  ? 3
                 : (c >> 3) == 0x1e ? 4
                                    : 0;
    int cp = 0xfffd;
    if (length > 0 && i + static_cast<std::size_t>(length) <= text.size()) {
      // The mask keeps the lead byte's payload bits: five for length 2, four for 3, three for 4.
      // The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 233, which is é.
      cp = length == 1 ? c : c & (0x7f >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xc0) != 0x80) {
          cp = 0xfffd;
          // Only the bytes before the offending one are consumed, so it is read afresh: C3
          // followed by 'A' gives U+FFFD and then 'A'.
          length = k;
          break;
        }
        cp = (cp << 6) | (next & 0x3f);
      }
    } else {
      length = 1;
    }
    i += static_cast<std::size_t>(length);
    // Dropping '\r' makes "\r\n" a single line break.
    if (cp == '\n')
      lines.emplace_back();
    else if (cp != '\r')
      lines.back().push_back(cp);
  }
  return lines;
}

// Every pixel within radius of some coverage takes the strongest such coverage.
std::vector<std::uint8_t> dilate(const std::vector<std::uint8_t>& in, int w, int h, int radius) {
  // The extra + radius rounds the disc out. Radius 1 allows up to 2 and so keeps the corners, a
  // full 3x3 square; radius 2 allows up to 6, keeping (2,1) at 5 but not (2,2) at 8.
  std::vector<std::pair<int, int>> disc;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius + radius) disc.emplace_back(dx, dy);
  // Writing to a separate picture keeps pixels that were just grown from growing again.
  std::vector<std::uint8_t> out(in.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = in[static_cast<std::size_t>(y * w + x)];
      if (!v) continue;
      for (const auto& [dx, dy] : disc) {
        const int tx = x + dx, ty = y + dy;
        if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
        std::uint8_t& o = out[static_cast<std::size_t>(ty * w + tx)];
        o = std::max(o, v);
      }
    }
  return out;
}

}  // namespace

struct LabelFont::Impl {
  // stbtt_fontinfo points into these bytes rather than copying them, so they must stay in place
  // for as long as info is used.
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  bool open = false;
};

LabelFont::LabelFont() : impl_(std::make_unique<Impl>()) {}
LabelFont::~LabelFont() = default;

bool LabelFont::is_open() const { return impl_->open; }

bool LabelFont::open(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  impl_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A path that cannot be read leaves file empty; the -1 then takes the failure branch without
  // handing stb an empty buffer.
  const int offset = impl_->file.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->file.data(), offset)) {
    if (error) *error = path + ": not a font stb_truetype can read";
    impl_->file.clear();
    return false;
  }
  impl_->open = true;
  return true;
}

// Works in two passes: the first measures each line to size the bitmap, the second draws the
// glyphs at the same pen steps. out is written only at the end, so a false return leaves it
// untouched.
bool LabelFont::render(const std::string& text, int pixel_size, int outline,
                       engine::TextAlign align, LabelBitmap& out) {
  if (!impl_->open || pixel_size <= 0) return false;
  const stbtt_fontinfo& font = impl_->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixel_size));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // descent is normally negative, so subtracting it adds the part below the baseline. At scale
  // 1/64 with ascent 1900, descent -500 and gap 100, height is 38 (37.5 rounded up), skip 40 and
  // baseline 30.
  const int height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale));
  const int skip = static_cast<int>(std::ceil(static_cast<float>(ascent - descent + gap) * scale));
  const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));

  const std::vector<std::vector<int>> lines = lines_of(text);
  std::vector<float> widths;
  for (const auto& line : lines) {
    float x = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font, line[i], &advance, &bearing);
      x += static_cast<float>(advance) * scale;
      if (i + 1 < line.size())
        x += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, line[i], line[i + 1])) * scale;
    }
    widths.push_back(x);
  }
  const float widest = *std::max_element(widths.begin(), widths.end());
  // Empty text, or text of line breaks alone, has no width and produces no bitmap.
  if (widest <= 0.0f) return false;
  const int w = static_cast<int>(std::ceil(widest)) + 2 * outline;
  // The last line adds its height, each earlier one a skip, and the outline pads both edges: two
  // lines of height 38 and skip 40 with outline 2 make 82 rows.
  const int h = height + skip * static_cast<int>(lines.size() - 1) + 2 * outline;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);

  for (std::size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    float x = static_cast<float>(outline);
    // With widest 100 and a line of 61, right alignment moves the pen by 39 and centring by 19.
    // Flooring keeps the centred start on a whole pixel.
    if (align == engine::TextAlign::Right)
      x += widest - widths[l];
    else if (align != engine::TextAlign::Left)
      x += std::floor((widest - widths[l]) / 2.0f);
    const int base_y = outline + baseline + skip * static_cast<int>(l);
    for (std::size_t i = 0; i < line.size(); ++i) {
      // The glyph is rasterised at the pen's fractional offset and placed at its whole part: at x
      // = 10.25 the shift is 0.25 and the column is 10 + x0.
      const float shift = x - std::floor(x);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointBitmapBoxSubpixel(&font, line[i], scale, scale, shift, 0.0f, &x0, &y0, &x1,
                                          &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        std::vector<unsigned char> glyph(static_cast<std::size_t>(gw * gh));
        stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), gw, gh, gw, scale, scale, shift,
                                          0.0f, line[i]);
        const int left = static_cast<int>(std::floor(x)) + x0;
        const int top = base_y + y0;
        for (int gy = 0; gy < gh; ++gy)
          for (int gx = 0; gx < gw; ++gx) {
            const int tx = left + gx, ty = top + gy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            std::uint8_t& o = coverage[static_cast<std::size_t>(ty * w + tx)];
            // Neighbouring glyph boxes can overlap, so coverage adds up and stops at 255; 200 +
            // 100 would otherwise wrap to 44.
            o = static_cast<std::uint8_t>(
                std::min(255, o + glyph[static_cast<std::size_t>(gy * gw + gx)]));
          }
      }
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font, line[i], &advance, &bearing);
      // Advance and kerning must match the measuring loop above, or the text would no longer fit
      // the width and alignment worked out from it.
      x += static_cast<float>(advance) * scale;
      if (i + 1 < line.size())
        x += static_cast<float>(stbtt_GetCodepointKernAdvance(&font, line[i], line[i + 1])) * scale;
    }
  }
  // The ring is drawn under the glyphs, so a filled grown shape looks the same as a stroke.
  if (outline > 0) coverage = dilate(coverage, w, h, outline);
  out.width = w;
  out.height = h;
  out.coverage = std::move(coverage);
  return true;
}

}  // namespace render
