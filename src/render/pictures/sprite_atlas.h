#pragma once

// Every sprite in one texture: the painted ones, and PNGs from a folder (assets/sprites), whose
// file name without ".png" is the sprite's name; a PNG replaces a painted sprite of that name.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/math.h"
#include "render/pictures/sprite_painter.h"

namespace render {

struct SpriteInfo {
  engine::Vec2 uv_min{0.0f};
  engine::Vec2 uv_max{0.0f};
  engine::Vec2 pixels{0.0f};       // size in the atlas
  float border[4] = {0, 0, 0, 0};  // nine-slice borders in pixels: left, top, right, bottom
  bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

// The painted sprites with the folder's PNGs in place of those of the same name.
std::vector<SpriteImage> load_sprite_images(const std::string& png_folder);

// The atlas page made ready for upload: every sprite placed, with its mipmap levels. Needs no GL,
// so it can be made while the window opens. None when the sprites do not fit.
struct SpriteSheet {
  int size = 0;
  std::vector<std::vector<std::uint8_t>> levels;  // RGBA, level 0 first, each half the last
  std::unordered_map<std::string, SpriteInfo> sprites;
};
std::optional<SpriteSheet> make_sprite_sheet(std::vector<SpriteImage> images);
std::optional<SpriteSheet> load_sprite_sheet(const std::string& png_folder);

class SpriteAtlas {
 public:
  SpriteAtlas() = default;
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Paints, loads and uploads; a PNG that cannot be read is logged and left out.
  bool init(const std::string& png_folder);
  // Uploads a sheet made beforehand.
  bool init(SpriteSheet sheet);
  GLuint texture() const { return texture_; }

  // The sprite of that name; an unknown name is logged once and reads as the plain white one.
  const SpriteInfo& find(const std::string& name) const;
  const SpriteInfo& white() const { return white_; }
  bool has(const std::string& name) const { return sprites_.count(name) > 0; }

 private:
  GLuint texture_ = 0;
  std::unordered_map<std::string, SpriteInfo> sprites_;
  SpriteInfo white_;
  mutable std::unordered_set<std::string> reported_;
};

}  // namespace render
