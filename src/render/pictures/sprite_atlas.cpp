/*
 * Builds one texture that holds all sprites and answers lookups in it by name. Images are
 * gathered, packed, copied onto a page and halved into mipmaps on the CPU; the finished
 * SpriteSheet is then moved into SpriteAtlas::init, the step that needs a current GL context. One
 * name is special: a sprite called white must be in the set, as it serves plain rectangles and
 * stands in for unknown names.
 */
#include "render/pictures/sprite_atlas.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "render/pictures/png_sprite.h"
#include "render/pictures/shelf_packer.h"
#include "render/pictures/sprite_painter.h"

namespace render {

SpriteAtlas::~SpriteAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

std::vector<SpriteImage> load_sprite_images(const std::string& png_folder) {
  std::vector<SpriteImage> images = paint_sprites();
  std::error_code ec;
  // An empty name or a path that is no directory leaves just the painted sprites. The extension
  // test below is case-sensitive.
  if (!png_folder.empty() && std::filesystem::is_directory(png_folder, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(png_folder, ec))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
    // A directory is listed in no set order; sorting makes the packing come out the same from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      SpriteImage image;
      if (!read_png_sprite(file, image)) continue;
      if (image.width > 1024 || image.height > 1024) {
        engine::log_line("sprite " + file.string() + " is larger than 1024 pixels; left out");
        continue;
      }
      // Erasing first keeps the names unique. The painted picture goes whole, its nine-slice
      // borders included.
      std::erase_if(images, [&](const SpriteImage& s) { return s.name == image.name; });
      images.push_back(std::move(image));
    }
  }
  return images;
}

namespace {

// The next smaller mipmap level: each pixel the mean of four. The pixels are premultiplied, so a
// plain mean is the right filter.
std::vector<std::uint8_t> half_size(const std::vector<std::uint8_t>& level, int size) {
  const int half = size / 2;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(half) * half * 4);
  for (int y = 0; y < half; ++y) {
    const std::uint8_t* row0 = &level[static_cast<std::size_t>(2 * y) * size * 4];
    const std::uint8_t* row1 = row0 + static_cast<std::size_t>(size) * 4;
    std::uint8_t* dst = &out[static_cast<std::size_t>(y) * half * 4];
    for (int x = 0; x < half; ++x)
      for (int c = 0; c < 4; ++c) {
        const int sum =
            row0[8 * x + c] + row0[8 * x + 4 + c] + row1[8 * x + c] + row1[8 * x + 4 + c];
        // Adding 2 rounds to the nearest value; four bytes of 255 sum to 1020, and 1022 / 4 is
        // 255, so the cast loses nothing.
        dst[4 * x + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
  }
  return out;
}

}  // namespace

std::optional<SpriteSheet> make_sprite_sheet(std::vector<SpriteImage> images) {
  // Tallest first packs the shelves tightly; grow the page until everything fits.
  std::vector<std::size_t> order(images.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices leaves the images where they are, so places[i] still belongs to images[i];
  // equal heights keep their input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return images[a].height > images[b].height;
  });
  int size = 1024;
  std::vector<std::pair<int, int>> places(images.size());
  for (;; size *= 2) {
    // Each size starts with an empty packer, and the places are written anew. Padding 4 leaves 4
    // clear pixels between neighbours, still one at mipmap level 2. It also counts towards the
    // fit: a picture 1024 pixels wide needs 1028 and so a page of 2048.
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
      return std::nullopt;
    }
  }

  SpriteSheet sheet;
  sheet.size = size;
  // Zero is fully clear, so filtering at a sprite's edge fades into the gap. The largest page,
  // 4096 * 4096 * 4 = 67108864 bytes, still fits an int.
  std::vector<std::uint8_t> page(static_cast<std::size_t>(size * size * 4), 0);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const SpriteImage& img = images[i];
    const auto [px, py] = places[i];
    for (int y = 0; y < img.height; ++y)
      std::copy_n(&img.rgba[static_cast<std::size_t>(y * img.width * 4)], img.width * 4,
                  &page[static_cast<std::size_t>(((py + y) * size + px) * 4)]);
    SpriteInfo info;
    const float s = static_cast<float>(size);
    info.uv_min = {static_cast<float>(px) / s, static_cast<float>(py) / s};
    info.uv_max = {static_cast<float>(px + img.width) / s, static_cast<float>(py + img.height) / s};
    info.pixels = {static_cast<float>(img.width), static_cast<float>(img.height)};
    for (int k = 0; k < 4; ++k) info.border[k] = static_cast<float>(img.border[k]);
    sheet.sprites[img.name] = info;
  }
  // SpriteAtlas::init fetches this entry with at, which would throw if it were missing.
  if (!sheet.sprites.count("white")) {
    engine::log_line("the sprites lack the plain white one");
    return std::nullopt;
  }
  // Mipmaps are made here rather than by GL: software GL takes far longer over them, and this
  // runs beside the window's opening.
  sheet.levels.push_back(std::move(page));
  // The chain goes down to 1 x 1, because GL treats a texture with a mipmap filter as incomplete
  // when levels are missing. A page of 1024 gives 11 levels.
  for (int level_size = size; level_size > 1; level_size /= 2)
    sheet.levels.push_back(half_size(sheet.levels.back(), level_size));
  return sheet;
}

std::optional<SpriteSheet> load_sprite_sheet(const std::string& png_folder) {
  return make_sprite_sheet(load_sprite_images(png_folder));
}

bool SpriteAtlas::init(const std::string& png_folder) {
  std::optional<SpriteSheet> sheet = load_sprite_sheet(png_folder);
  return sheet && init(std::move(*sheet));
}

bool SpriteAtlas::init(SpriteSheet sheet) {
  sprites_ = std::move(sheet.sprites);
  // Plain rectangles sample the middle of the white sprite, away from any filtered edge.
  const SpriteInfo& w = sprites_.at("white");
  white_ = w;
  const engine::Vec2 mid = (w.uv_min + w.uv_max) * 0.5f;
  // All corners of a plain rectangle then sample one point, 4 pixels in from the edges of the
  // painted 8 x 8 sprite.
  white_.uv_min = white_.uv_max = mid;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // This setting belongs to the context and affects other uploads too, so it is set here; rows of
  // 4-byte pixels need no filling at this alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  int level_size = sheet.size;
  for (std::size_t level = 0; level < sheet.levels.size();
       ++level, level_size = std::max(1, level_size / 2))
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, level_size, level_size, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, sheet.levels[level].data());
  return true;
}

const SpriteInfo& SpriteAtlas::find(const std::string& name) const {
  if (name.empty()) return white_;
  const auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  // insert reports true just the first time, which limits the log to one line a name. It changes
  // reported_ inside a const method, so calls from several threads would need a lock.
  if (reported_.insert(name).second)
    engine::log_line("sprite not found: " + name + " (drawn as a plain rectangle)");
  return white_;
}

}  // namespace render
