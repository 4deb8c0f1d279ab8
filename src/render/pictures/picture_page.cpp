#include "render/pictures/picture_page.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/base/log.h"
#include "render/pictures/premultiply.h"

namespace render {

namespace {

constexpr int kGap = 2;  // between pictures, so linear filtering never blends two of them

// One row of `p` shrunk by `divisor`, premultiplied, each pixel the mean of a divisor x divisor
// block: `width` pixels written to `out`.
void shrunk_row(const engine::RuntimePictures::Picture& p, int divisor, int row, int width,
                std::uint8_t* out) {
  if (divisor == 1) {
    const std::uint8_t* s = &p.rgba[static_cast<std::size_t>(row) * p.width * 4];
    for (int col = 0; col < width; ++col, s += 4, out += 4) {
      for (int k = 0; k < 3; ++k) out[k] = premultiplied(s[k], s[3]);
      out[3] = s[3];
    }
    return;
  }
  const int y_end = std::min(p.height, (row + 1) * divisor);
  for (int col = 0; col < width; ++col, out += 4) {
    unsigned sum[4] = {0, 0, 0, 0};
    unsigned count = 0;
    const int x_end = std::min(p.width, (col + 1) * divisor);
    for (int sy = row * divisor; sy < y_end; ++sy)
      for (int sx = col * divisor; sx < x_end; ++sx) {
        const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * p.width + sx) * 4];
        const unsigned a = s[3];
        for (int k = 0; k < 3; ++k) sum[k] += premultiplied(s[k], a);
        sum[3] += a;
        ++count;
      }
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((sum[k] + count / 2) / count);
  }
}

GLuint new_page_texture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storage only: every picture is sent with a clear ring around it, and nothing else of the
  // page is ever sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PicturePage::kSize, PicturePage::kSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

}  // namespace

int shrunk(int side, int divisor) { return (side + divisor - 1) / divisor; }

PicturePage::~PicturePage() {
  retired_.push_back(shown_.texture);
  if (next_) retired_.push_back(next_->texture);
  for (GLuint t : retired_)
    if (t) glDeleteTextures(1, &t);
}

bool PicturePage::place(Layout& layout, const PictureRef& picture) {
  const int w = shrunk(picture->width, layout.divisor);
  const int h = shrunk(picture->height, layout.divisor);
  int x = 0;
  int y = 0;
  if (!layout.packer.place(w, h, x, y)) return false;
  Slot slot;
  slot.picture = picture;
  // A page wider by one gap lets a picture reach the edges; only gaps between pictures count.
  slot.x = x - kGap / 2;
  slot.y = y - kGap / 2;
  const float size = static_cast<float>(kSize);
  slot.info.uv_min = {static_cast<float>(slot.x) / size, static_cast<float>(slot.y) / size};
  slot.info.uv_max = {static_cast<float>(slot.x + w) / size, static_cast<float>(slot.y + h) / size};
  slot.info.pixels = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
  // The clear row above is left out at the page's top edge.
  slot.rows_sent = slot.y == 0 ? 1 : 0;
  layout.order.push_back(picture->name);
  layout.slots[picture->name] = std::move(slot);
  return true;
}

std::optional<PicturePage::Layout> PicturePage::lay_out(const std::vector<PictureRef>& all) {
  // Every picture is drawn: when they do not all fit at full size, all are shrunk alike until
  // they do. A single picture of up to kSize a side always fits whole. Newest first, so the
  // newest pictures are on the page first.
  for (int divisor = 1; divisor <= kMaxDivisor; divisor *= 2) {
    Layout layout;
    layout.divisor = divisor;
    bool fits = true;
    for (std::size_t n = all.size(); fits && n-- > 0;) fits = place(layout, all[n]);
    if (fits) return layout;
  }
  return std::nullopt;
}

void PicturePage::sync(const engine::RuntimePictures& pictures) {
  if (pictures.generation() == generation_) return;
  generation_ = pictures.generation();
  const std::vector<PictureRef>& all = pictures.all();

  std::unordered_set<const engine::RuntimePictures::Picture*> present;
  for (const PictureRef& p : all) present.insert(p.get());
  bool removed = false;
  for (Layout* layout : {&shown_, next_.get()}) {
    if (!layout) continue;
    const std::size_t before = layout->slots.size();
    std::erase_if(layout->slots,
                  [&](const auto& s) { return !present.count(s.second.picture.get()); });
    std::erase_if(layout->order,
                  [&](const std::string& name) { return !layout->slots.count(name); });
    removed = removed || layout->slots.size() != before;
  }

  // New pictures go into the free room of the newest layout, as long as there is room.
  Layout& target = next_ ? *next_ : shown_;
  bool fits = true;
  for (const PictureRef& p : all)
    if (!target.slots.count(p->name) && !(fits = place(target, p))) break;
  if (fits && !(removed && target.divisor > 1)) return;

  // Laid out afresh: the room of pictures gone is free again, and pictures that fit no more at
  // this size are drawn smaller, those that fit at a larger size again larger.
  std::optional<Layout> fresh = lay_out(all);
  if (fits && fresh && fresh->divisor >= target.divisor) return;
  if (!fresh) {
    engine::log_line("the " + std::to_string(all.size()) +
                     " run-time pictures do not fit the picture page even at 1/" +
                     std::to_string(kMaxDivisor) + " size; all left out");
    fresh.emplace();
  } else if (fresh->divisor > 1) {
    engine::log_line("the run-time pictures are drawn at 1/" + std::to_string(fresh->divisor) +
                     " size to share the picture page");
  }
  if (next_) retired_.push_back(next_->texture);
  next_ = std::make_unique<Layout>(std::move(*fresh));
}

bool PicturePage::send(Layout& layout, std::size_t& budget, std::vector<std::uint8_t>& band) {
  for (const std::string& name : layout.order) {
    Slot& slot = layout.slots.at(name);
    if (slot.ready) continue;
    if (budget == 0) return false;
    if (!layout.texture) layout.texture = new_page_texture();
    glBindTexture(GL_TEXTURE_2D, layout.texture);
    const engine::RuntimePictures::Picture& p = *slot.picture;
    const int w = shrunk(p.width, layout.divisor);
    const int h = shrunk(p.height, layout.divisor);
    // The picture framed by one clear pixel each side, cut at the page's edges.
    const int left = std::max(0, slot.x - 1);
    const int right = std::min(kSize, slot.x + w + 1);
    const int end_row = slot.y + h + 1 > kSize ? h + 1 : h + 2;
    // A row costs what it reads of the picture, or what it sends when that is more.
    const std::size_t row_cost =
        static_cast<std::size_t>(std::max(right - left, p.width * layout.divisor));
    const int rows = static_cast<int>(std::clamp<std::size_t>(
        budget / row_cost, 1, static_cast<std::size_t>(end_row - slot.rows_sent)));
    budget -= std::min(budget, row_cost * static_cast<std::size_t>(rows));
    const std::size_t row_bytes = static_cast<std::size_t>(right - left) * 4;
    band.assign(row_bytes * static_cast<std::size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
      const int framed = slot.rows_sent + r;  // 0 is the clear row above the picture
      if (framed >= 1 && framed <= h)
        shrunk_row(p, layout.divisor, framed - 1, w,
                   &band[static_cast<std::size_t>(r) * row_bytes +
                         static_cast<std::size_t>(slot.x - left) * 4]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, slot.y - 1 + slot.rows_sent, right - left, rows,
                    GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    slot.rows_sent += rows;
    slot.ready = slot.rows_sent >= end_row;
    if (!slot.ready) return false;
  }
  return true;
}

void PicturePage::upload() {
  for (GLuint t : retired_)
    if (t) glDeleteTextures(1, &t);
  retired_.clear();
  std::size_t budget = kPixelsPerFrame;
  if (next_) {
    if (!send(*next_, budget, band_)) return;
    // Complete: drawn from now on in place of the old layout.
    if (shown_.texture) glDeleteTextures(1, &shown_.texture);
    shown_ = std::move(*next_);
    next_.reset();
  }
  // The band's memory is kept only while pixels are still to be sent.
  if (send(shown_, budget, band_)) std::vector<std::uint8_t>().swap(band_);
}

const SpriteInfo* PicturePage::find(const std::string& name) const {
  const auto it = shown_.slots.find(name);
  return it == shown_.slots.end() || !it->second.ready ? nullptr : &it->second.info;
}

const SpriteInfo* PicturePage::placed(const std::string& name) const {
  const Layout& layout = newest();
  const auto it = layout.slots.find(name);
  return it == layout.slots.end() ? nullptr : &it->second.info;
}

}  // namespace render
