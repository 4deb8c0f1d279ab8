#include "render/pictures/picture_page.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/runtime_pictures.h"
#include "render/pictures/shelf_packer.h"

namespace desktop {

PicturePage::~PicturePage() {
  if (texture_) glDeleteTextures(1, &texture_);
}

void PicturePage::sync(const engine::RuntimePictures& pictures) {
  if (pictures.generation() == generation_) return;
  generation_ = pictures.generation();
  places_.clear();
  const auto& all = pictures.all();
  if (all.empty()) return;

  // Newest first, so a fresh download always finds room.
  std::vector<std::uint8_t> page(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  ShelfPacker packer(kSize, 2);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const engine::RuntimePictures::Picture& p = **it;
    int x = 0;
    int y = 0;
    if (!packer.place(p.width, p.height, x, y)) {
      engine::log_line("picture " + p.name + " does not fit the picture page; left out");
      continue;
    }
    for (int row = 0; row < p.height; ++row) {
      const std::uint8_t* s = &p.rgba[static_cast<std::size_t>(row) * p.width * 4];
      std::uint8_t* d = &page[(static_cast<std::size_t>(y + row) * kSize + x) * 4];
      for (int i = 0; i < p.width; ++i, s += 4, d += 4) {
        const unsigned a = s[3];
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((s[k] * a + 127) / 255);
        d[3] = static_cast<std::uint8_t>(a);
      }
    }
    SpriteInfo info;
    const float size = static_cast<float>(kSize);
    info.uv_min = {static_cast<float>(x) / size, static_cast<float>(y) / size};
    info.uv_max = {static_cast<float>(x + p.width) / size, static_cast<float>(y + p.height) / size};
    info.pixels = {static_cast<float>(p.width), static_cast<float>(p.height)};
    places_[p.name] = info;
  }
  pending_ = std::move(page);
}

void PicturePage::upload() {
  if (pending_.empty()) return;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, texture_);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pending_.data());
  pending_.clear();
  pending_.shrink_to_fit();
}

const SpriteInfo* PicturePage::find(const std::string& name) const {
  const auto it = places_.find(name);
  return it == places_.end() ? nullptr : &it->second;
}

}  // namespace desktop
