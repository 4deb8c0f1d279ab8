#include "render/pictures/picture_page.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/runtime_pictures.h"
#include "render/pictures/premultiply.h"
#include "render/pictures/shelf_packer.h"

namespace render {

PicturePage::~PicturePage() {
  if (texture_) glDeleteTextures(1, &texture_);
}

namespace {

constexpr int kGap = 2;  // between pictures, so linear filtering never blends two of them

// Places of every picture shrunk by `divisor`, newest first; false when one does not fit.
bool pack(const std::vector<std::shared_ptr<const engine::RuntimePictures::Picture>>& all,
          int divisor, std::vector<std::array<int, 2>>& at) {
  // A page wider by one gap lets a picture reach the edges; only gaps between pictures count.
  ShelfPacker packer(PicturePage::kSize + kGap, kGap);
  at.assign(all.size(), {0, 0});
  for (std::size_t n = all.size(); n-- > 0;) {
    const auto& p = *all[n];
    int x = 0;
    int y = 0;
    if (!packer.place(shrunk(p.width, divisor), shrunk(p.height, divisor), x, y)) return false;
    at[n] = {x - kGap / 2, y - kGap / 2};
  }
  return true;
}

// Premultiplied pixels of `p`, each the mean of a divisor x divisor block, written at (x, y).
void copy_shrunk(const engine::RuntimePictures::Picture& p, int divisor, int x, int y,
                 std::vector<std::uint8_t>& page) {
  const int w = shrunk(p.width, divisor);
  const int h = shrunk(p.height, divisor);
  for (int row = 0; row < h; ++row) {
    std::uint8_t* d = &page[(static_cast<std::size_t>(y + row) * PicturePage::kSize + x) * 4];
    for (int col = 0; col < w; ++col, d += 4) {
      unsigned sum[4] = {0, 0, 0, 0};
      unsigned count = 0;
      for (int sy = row * divisor; sy < std::min(p.height, (row + 1) * divisor); ++sy)
        for (int sx = col * divisor; sx < std::min(p.width, (col + 1) * divisor); ++sx) {
          const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * p.width + sx) * 4];
          const unsigned a = s[3];
          for (int k = 0; k < 3; ++k) sum[k] += premultiplied(s[k], a);
          sum[3] += a;
          ++count;
        }
      for (int k = 0; k < 4; ++k) d[k] = static_cast<std::uint8_t>((sum[k] + count / 2) / count);
    }
  }
}

}  // namespace

int shrunk(int side, int divisor) { return (side + divisor - 1) / divisor; }

void PicturePage::sync(const engine::RuntimePictures& pictures) {
  if (pictures.generation() == generation_) return;
  generation_ = pictures.generation();
  places_.clear();
  divisor_ = 1;
  const auto& all = pictures.all();
  if (all.empty()) return;

  // Every picture is drawn: when they do not all fit at full size, all are shrunk alike until
  // they do. A single picture of up to kSize a side always fits whole.
  std::vector<std::array<int, 2>> at;
  while (!pack(all, divisor_, at)) {
    if (divisor_ >= kMaxDivisor) {
      engine::log_line("the " + std::to_string(all.size()) +
                       " run-time pictures do not fit the picture page even at 1/" +
                       std::to_string(kMaxDivisor) + " size; all left out");
      return;
    }
    divisor_ *= 2;
  }
  if (divisor_ > 1)
    engine::log_line("the run-time pictures are drawn at 1/" + std::to_string(divisor_) +
                     " size to share the picture page");
  std::vector<std::uint8_t> page(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  const float size = static_cast<float>(kSize);
  for (std::size_t n = 0; n < all.size(); ++n) {
    const engine::RuntimePictures::Picture& p = *all[n];
    const int x = at[n][0];
    const int y = at[n][1];
    copy_shrunk(p, divisor_, x, y, page);
    SpriteInfo info;
    info.uv_min = {static_cast<float>(x) / size, static_cast<float>(y) / size};
    info.uv_max = {static_cast<float>(x + shrunk(p.width, divisor_)) / size,
                   static_cast<float>(y + shrunk(p.height, divisor_)) / size};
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

}  // namespace render
