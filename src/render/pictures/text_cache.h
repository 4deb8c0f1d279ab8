#pragma once

// Labels rendered by the label font into one coverage texture, once per string, size, outline and
// alignment, and reused while they keep being drawn. When the page fills up it is cleared at the
// start of the next frame and the labels in use are rendered again.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/math.h"
#include "engine/ui/text.h"
#include "render/pictures/label_font.h"
#include "render/pictures/shelf_packer.h"

namespace desktop {

struct TextEntry {
  engine::Vec2 uv_min{0.0f};
  engine::Vec2 uv_max{0.0f};
  engine::Vec2 pixels{0.0f};
};

class TextCache {
 public:
  static constexpr int kPageSize = 2048;

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the first font that exists: Comfortaa Bold, then DejaVu Sans Bold.
  bool init(std::string* error);
  const std::string& font_path() const { return font_path_; }
  GLuint texture() const { return texture_; }

  void begin_frame();
  // The rendered label, nullptr when it is empty or does not fit this frame. outline is the
  // width of a ring drawn around the glyphs instead of the glyphs themselves.
  const TextEntry* get(const std::string& text, int pixel_size, int outline,
                       engine::TextAlign align);
  std::size_t entries() const { return entries_.size(); }

  // Finds the font file, or returns "" when none of the known ones is installed.
  static std::string find_font();

 private:
  LabelFont font_;
  std::string font_path_;
  GLuint texture_ = 0;
  ShelfPacker packer_{kPageSize, 2};
  std::unordered_map<std::string, TextEntry> entries_;
  bool reset_pending_ = false;
};

}  // namespace desktop
