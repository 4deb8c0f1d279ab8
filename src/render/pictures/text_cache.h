#pragma once

// Labels rendered by the label font into one coverage texture, once per string, size, outline and
// alignment, and reused while they keep being drawn. When the page fills up it is cleared at the
// start of the next frame and the labels in use are rendered again.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/math.h"
#include "engine/ui/text.h"
#include "render/pictures/label_font.h"
#include "render/pictures/shelf_packer.h"

namespace render {

struct TextEntry {
  engine::Vec2 uv_min{0.0f};
  engine::Vec2 uv_max{0.0f};
  engine::Vec2 pixels{0.0f};
};

// text itself when it has at most `longest` bytes; otherwise its first whole characters within
// them, followed by "...".
std::string cut_text(const std::string& text, std::size_t longest);

class TextCache {
 public:
  static constexpr int kPageSize = 2048;
  // Longer texts are cut here before they are shaped: no label of the game comes near it, and a
  // text from outside (an ad unit's name) cannot make shaping cost a frame.
  static constexpr std::size_t kLongestText = 1024;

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
  // Labels that could not be drawn, remembered so they are not shaped again every frame.
  std::size_t unusable() const { return unusable_.size(); }
  // How many labels were shaped since init: each costs the font's time.
  std::size_t shaped() const { return shaped_; }

  // Finds the font file, or returns "" when none of the known ones is installed.
  static std::string find_font();

 private:
  LabelFont font_;
  std::string font_path_;
  GLuint texture_ = 0;
  ShelfPacker packer_{kPageSize, 2};
  std::unordered_map<std::string, TextEntry> entries_;
  std::unordered_set<std::string> unusable_;
  std::size_t shaped_ = 0;
  bool reset_pending_ = false;
};

}  // namespace render
