#pragma once

// A font that renders one label at a time into a coverage bitmap: white glyphs on nothing, lines
// broken at "\n" only. SDL2_ttf on the desktop; the web build brings its own behind this class.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text.h"

namespace render {

struct LabelBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // rows top to bottom
};

class LabelFont {
 public:
  LabelFont();
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // False with the reason in error when the file cannot be used as a font.
  bool open(const std::string& path, std::string* error);
  bool is_open() const;
  // outline is the width of a ring drawn around the glyphs instead of the glyphs themselves.
  // False when nothing came out.
  bool render(const std::string& text, int pixel_size, int outline, engine::TextAlign align,
              LabelBitmap& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace render
