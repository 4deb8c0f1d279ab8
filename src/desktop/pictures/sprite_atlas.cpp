/*
 * Builds one square texture from the painted sprites and the PNG files of a folder, then answers
 * lookups by sprite name. init gathers the images, finds the smallest page that holds them, copies
 * the pixels, records each sprite's texture coordinates and uploads the page, so it needs a
 * current GL context. find hands out those records and falls back to a plain white rectangle.
 */
#include "desktop/pictures/sprite_atlas.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "desktop/pictures/png_sprite.h"
#include "desktop/pictures/shelf_packer.h"
#include "desktop/pictures/sprite_painter.h"
#include "engine/base/log.h"

namespace desktop {

SpriteAtlas::~SpriteAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool SpriteAtlas::init(const std::string& png_folder) {
  std::vector<SpriteImage> images = paint_sprites();
  std::error_code ec;
  if (!png_folder.empty() && std::filesystem::is_directory(png_folder, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(png_folder, ec))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same files the same atlas layout on every
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      SpriteImage image;
      if (!read_png_sprite(file, image)) continue;
      // This check comes before the replacement below, so an oversized file leaves the painted
      // sprite of that name in place.
      if (image.width > 1024 || image.height > 1024) {
        engine::log_line("sprite " + file.string() + " is larger than 1024 pixels; left out");
        continue;
      }
      // A PNG replaces the sprite of the same name, keeping names unique in the list.
      std::erase_if(images, [&](const SpriteImage& s) { return s.name == image.name; });
      images.push_back(std::move(image));
    }
  }

  // Tallest first packs the shelves tightly; grow the page until everything fits.
  std::vector<std::size_t> order(images.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only indices are sorted, so places stays parallel to images. Heights 64, 128, 64 give the
  // order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return images[a].height > images[b].height; });
  int size = 1024;
  std::vector<std::pair<int, int>> places(images.size());
  // Tries 1024, 2048 and 4096 with a fresh packer each time, since places from a failed attempt
  // are worthless. Giving up returns before any texture is made.
  for (;; size *= 2) {
    ShelfPacker packer(size, 4);
    bool fits = true;
    for (std::size_t i : order)
      if (!packer.place(images[i].width, images[i].height, places[i].first, places[i].second)) {
        fits = false;
        break;
      }
    if (fits) break;
    if (size >= 4096) {
      engine::log_line("sprites do not fit a 4096 pixel atlas");
      return false;
    }
  }

  std::vector<std::uint8_t> page(static_cast<std::size_t>(size * size * 4), 0);
  sprites_.clear();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const SpriteImage& img = images[i];
    const auto [px, py] = places[i];
    // Copies row by row because the page is wider than the sprite: at place (10, 20) on a 1024
    // page, the first row starts at byte (20 * 1024 + 10) * 4 = 81960.
    for (int y = 0; y < img.height; ++y)
      std::copy_n(&img.rgba[static_cast<std::size_t>(y * img.width * 4)], img.width * 4,
                  &page[static_cast<std::size_t>(((py + y) * size + px) * 4)]);
    SpriteInfo info;
    const float s = static_cast<float>(size);
    info.uv_min = {static_cast<float>(px) / s, static_cast<float>(py) / s};
    info.uv_max = {static_cast<float>(px + img.width) / s, static_cast<float>(py + img.height) / s};
    info.pixels = {static_cast<float>(img.width), static_cast<float>(img.height)};
    for (int k = 0; k < 4; ++k) info.border[k] = static_cast<float>(img.border[k]);
    sprites_[img.name] = info;
  }
  // Plain rectangles sample the middle of the white sprite, away from any filtered edge.
  const SpriteInfo& w = sprites_.at("white");
  // The image set must contain a sprite named "white", or the at() above throws.
  white_ = w;
  const engine::Vec2 mid = (w.uv_min + w.uv_max) * 0.5f;
  // With both corners equal, a quad of any size samples this single point.
  white_.uv_min = white_.uv_max = mid;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.data());
  // The minifying filter reads mipmaps, so the texture would be incomplete without this step.
  glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

// The reference points into the atlas and holds until init runs again or the atlas is destroyed.
// An empty name asks for the plain rectangle and logs nothing; an unknown one is logged once.
const SpriteInfo& SpriteAtlas::find(const std::string& name) const {
  if (name.empty()) return white_;
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  if (reported_.insert(name).second) engine::log_line("sprite not found: " + name + " (drawn as a plain rectangle)");
  return white_;
}

}  // namespace desktop
