/*
 * A label is shaped and uploaded once, and later requests for it are answered from a map of
 * rectangles in one shared texture. A request passes through cutting, key lookup, shaping, packing
 * and upload, and its entry holds the texture coordinates to draw with. When the page has no room,
 * get raises a flag, and the next begin_frame empties the map and the packer together. So init
 * comes first, with a GL context current, and begin_frame runs before a frame's first get.
 */
#include "render/pictures/text_cache.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"

namespace render {

namespace {

// The text goes last because it may hold slashes itself; the three numbers before it cannot, so
// different requests give different keys, such as "24/2/0/Play".
std::string cache_key(const std::string& text, int size, int outline, engine::TextAlign align) {
  return std::to_string(size) + '/' + std::to_string(outline) + '/' +
         std::to_string(static_cast<int>(align)) + '/' + text;
}

}  // namespace

std::string cut_text(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  // With "aé" and a limit of 2, byte 2 is the second half of é, so end drops to 1 and the result
  // is "a...". The dots come on top of the limit.
  std::size_t end = longest;
  // Back to the start of a character, so the cut never splits one.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

std::string TextCache::find_font() {
  const char* candidates[] = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  std::error_code ec;
  for (const char* path : candidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return "";
}

TextCache::~TextCache() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool TextCache::init(std::string* error) {
  font_path_ = find_font();
  if (font_path_.empty()) {
    if (error) *error = "no font found (install fonts-comfortaa or fonts-dejavu-core)";
    return false;
  }
  if (!font_.open(font_path_, error)) return false;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Zeroed, so linear filtering at a label's edge blends with empty coverage rather than undefined
  // texels.
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(kPageSize * kPageSize), 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               blank.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

void TextCache::begin_frame() {
  // Clearing waits until here so that entries handed out earlier in a frame keep matching what the
  // page holds.
  if (!reset_pending_) return;
  reset_pending_ = false;
  entries_.clear();
  packer_.clear();
}

const TextEntry* TextCache::get(const std::string& text, int pixel_size, int outline,
                                engine::TextAlign align) {
  if (!font_.is_open() || text.empty() || pixel_size <= 0) return nullptr;
  pixel_size = std::clamp(pixel_size, 4, 400);
  outline = std::clamp(outline, 0, 16);
  const std::string shown = cut_text(text, kLongestText);
  const std::string key = cache_key(shown, pixel_size, outline, align);
  if (const auto it = entries_.find(key); it != entries_.end()) return &it->second;
  // Once the page is full, new labels wait for the next frame while cached ones are still served.
  if (reset_pending_ || unusable_.contains(key)) return nullptr;

  const auto unusable = [&] {
    // Bounded, so texts that keep changing cannot grow it for ever; one that comes back after a
    // clear costs one more try.
    if (unusable_.size() >= 256) unusable_.clear();
    unusable_.insert(key);
    return nullptr;
  };
  LabelBitmap label;
  ++shaped_;
  if (!font_.render(shown, pixel_size, outline, align, label)) return unusable();

  int x = 0, y = 0;
  if (!packer_.place(label.width, label.height, x, y)) {
    // The page is full: start over next frame. A label bigger than a page never shows.
    if (label.width + 2 <= kPageSize && label.height + 2 <= kPageSize) {
      reset_pending_ = true;
      return nullptr;
    }
    return unusable();
  }
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Coverage is one byte per pixel, so GL's default 4-byte row alignment would skew labels whose
  // width is not a multiple of four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, label.width, label.height, GL_RED, GL_UNSIGNED_BYTE,
                  label.coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  TextEntry e;
  const float page = static_cast<float>(kPageSize);
  // A label 256 wide placed at x = 512 spans 0.25 to 0.375 of the page.
  e.uv_min = {static_cast<float>(x) / page, static_cast<float>(y) / page};
  e.uv_max = {static_cast<float>(x + label.width) / page,
              static_cast<float>(y + label.height) / page};
  e.pixels = {static_cast<float>(label.width), static_cast<float>(label.height)};
  return &entries_.emplace(key, e).first->second;
}

}  // namespace render
