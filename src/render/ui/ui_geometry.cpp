/*
 * Turns rects and sprites into a flat list of coloured triangles. emit_image first fits the rect
 * to the sprite's aspect if asked, then goes one of two ways: a radial fill becomes a fan of
 * triangles around the centre, while any other look becomes one piece, or up to nine for a
 * bordered sprite, each cut to the fill and sent on as a rect. Vertices stay in call order, so
 * what is emitted later is drawn later.
 */
#include "render/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec4;

constexpr float kTwoPi = 6.28318530718f;

// Clamped before the cast, so a tint above 1 saturates instead of wrapping round; 0.5 becomes 128.
std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

UiVertex make(Vec2 p, Vec2 uv, const Vec4& c, UiPage page) {
  return {
      p.x, p.y, uv.x, uv.y, byte(c.x), byte(c.y), byte(c.z), byte(c.w), static_cast<float>(page)};
}

// An axis-aligned piece of a picture: where it goes and which part of the sprite it shows.
struct Piece {
  Rect at;
  Vec2 uv_min, uv_max;
};

// Cuts a piece to the window [lo, hi] along one axis, keeping its uv in step.
bool clip(Piece& piece, int axis, float lo, float hi) {
  const float a = piece.at.min[axis], b = piece.at.max[axis];
  // A piece that only touches the window counts as outside, so a fill of 0 leaves nothing to draw.
  if (b <= lo || a >= hi) return false;
  const float na = std::max(a, lo), nb = std::min(b, hi);
  const float span = b - a;
  if (span > 0.0f) {
    // Both uv ends are read before either is written. A piece from 0 to 100 with uv 0 to 1, cut at
    // 25, ends at uv 0.25.
    const float ua = piece.uv_min[axis], ub = piece.uv_max[axis];
    piece.uv_min[axis] = ua + (ub - ua) * (na - a) / span;
    piece.uv_max[axis] = ua + (ub - ua) * (nb - a) / span;
  }
  piece.at.min[axis] = na;
  piece.at.max[axis] = nb;
  return true;
}

std::vector<Piece> nine_slice(const Rect& r, const SpriteInfo& s, float border_scale) {
  const Vec2 size = r.size();
  float l = s.border[0] * border_scale, t = s.border[1] * border_scale;
  float rr = s.border[2] * border_scale, b = s.border[3] * border_scale;
  // Borders wider than the rect shrink together, so corners stay round and never overlap.
  if (l + rr > size.x && l + rr > 0.0f) {
    // Two 30-pixel borders in a 40-pixel rect shrink to 20 each, which leaves no middle column.
    const float k = size.x / (l + rr);
    l *= k;
    rr *= k;
  }
  if (t + b > size.y && t + b > 0.0f) {
    const float k = size.y / (t + b);
    t *= k;
    b *= k;
  }
  const Vec2 uv_size = s.uv_max - s.uv_min;
  const float xs[4] = {r.min.x, r.min.x + l, r.max.x - rr, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + t, r.max.y - b, r.max.y};
  // The uv cuts use the unscaled borders, so a corner shows its whole artwork whatever size it is
  // drawn at.
  const float us[4] = {s.uv_min.x, s.uv_min.x + uv_size.x * s.border[0] / s.pixels.x,
                       s.uv_max.x - uv_size.x * s.border[2] / s.pixels.x, s.uv_max.x};
  const float vs[4] = {s.uv_min.y, s.uv_min.y + uv_size.y * s.border[1] / s.pixels.y,
                       s.uv_max.y - uv_size.y * s.border[3] / s.pixels.y, s.uv_max.y};
  std::vector<Piece> out;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
      out.push_back(
          {Rect{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
    }
  return out;
}

// Follows a ray from the centre, clockwise from the top as y grows down, to the nearest side. The
// tests against 1e-7 keep a ray parallel to a side from dividing by zero.
Vec2 rim_point(const Rect& r, float angle) {
  const Vec2 c = r.centre();
  const Vec2 half = r.size() * 0.5f;
  const Vec2 d{std::sin(angle), -std::cos(angle)};
  float t = 1e9f;
  if (std::abs(d.x) > 1e-7f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-7f) t = std::min(t, half.y / std::abs(d.y));
  return c + d * t;
}

}  // namespace

void UiMesh::triangle(const Vec2 p[3], const Vec2 uv[3], const Vec4& colour, UiPage page) {
  for (int i = 0; i < 3; ++i) vertices_.push_back(make(p[i], uv[i], colour, page));
}

void UiMesh::rect(const Rect& r, Vec2 uv_min, Vec2 uv_max, const Vec4& colour, UiPage page) {
  quad(UiQuadCorners{{r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}}}, uv_min, uv_max,
       colour, page);
}

void UiMesh::quad(const UiQuadCorners& c, Vec2 uv_min, Vec2 uv_max, const Vec4& colour,
                  UiPage page) {
  const Vec2 uv[4] = {uv_min, {uv_max.x, uv_min.y}, uv_max, {uv_min.x, uv_max.y}};
  // Two triangles share the diagonal from corner 0 to corner 2; there is no index buffer, so those
  // corners are stored twice.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) vertices_.push_back(make(c.p[i], uv[i], colour, page));
}

std::vector<Vec2> radial_fan(const Rect& rect, float fraction) {
  std::vector<Vec2> fan;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0.0f) return fan;
  const float end = fraction * kTwoPi;
  const Vec2 half = rect.size() * 0.5f;
  const float corner =
      std::atan2(half.x, half.y);  // clockwise from the top to the top-right corner
  const float corners[4] = {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner,
                            kTwoPi - corner};
  fan.push_back(rect.centre());
  fan.push_back(rim_point(rect, 0.0f));
  // The corner angles ascend, so the rim stays in sweep order. Half a turn of a square passes 45
  // and 135 degrees, giving the centre, the top, two corners and the bottom.
  for (float a : corners)
    if (a < end) fan.push_back(rim_point(rect, a));
  fan.push_back(rim_point(rect, end));
  return fan;
}

Rect fit_aspect(const Rect& r, Vec2 sprite_pixels) {
  const Vec2 size = r.size();
  if (sprite_pixels.x <= 0.0f || sprite_pixels.y <= 0.0f || size.x <= 0.0f || size.y <= 0.0f)
    return r;
  // The smaller ratio wins: a 64x64 sprite in a 100x50 rect is scaled by 0.78 to 50x50 and
  // centred.
  const float k = std::min(size.x / sprite_pixels.x, size.y / sprite_pixels.y);
  const Vec2 fitted = sprite_pixels * k;
  const Vec2 min = r.centre() - fitted * 0.5f;
  return Rect{min, min + fitted};
}

void emit_image(UiMesh& mesh, const Rect& rect_in, const SpriteInfo& sprite,
                const ImageLook& look) {
  const Rect rect = look.preserve_aspect ? fit_aspect(rect_in, sprite.pixels) : rect_in;
  if (rect.size().x <= 0.0f || rect.size().y <= 0.0f || look.colour.w <= 0.0f) return;
  const float amount = std::clamp(look.fill_amount, 0.0f, 1.0f);
  // A radial fill stretches the sprite over the whole rect and ignores its borders.
  if (look.fill == engine::FillMethod::Radial) {
    if (amount <= 0.0f) return;
    const std::vector<Vec2> fan = radial_fan(rect, amount);
    const Vec2 size = rect.size();
    auto uv_of = [&](Vec2 p) {
      const Vec2 t = (p - rect.min) / size;
      return sprite.uv_min + (sprite.uv_max - sprite.uv_min) * t;
    };
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
      const Vec2 p[3] = {fan[0], fan[i], fan[i + 1]};
      const Vec2 uv[3] = {uv_of(p[0]), uv_of(p[1]), uv_of(p[2])};
      mesh.triangle(p, uv, look.colour, UiPage::Sprites);
    }
    return;
  }
  std::vector<Piece> pieces = sprite.sliced()
                                  ? nine_slice(rect, sprite, look.border_scale)
                                  : std::vector<Piece>{{rect, sprite.uv_min, sprite.uv_max}};
  for (Piece& piece : pieces) {
    if (look.fill == engine::FillMethod::Horizontal &&
        !clip(piece, 0, rect.min.x, rect.min.x + rect.size().x * amount))
      continue;
    // The window is measured on the whole rect, not the piece, so borders are uncovered rather
    // than squeezed. With y from 100 to 200, a quarter fill keeps 175 to 200.
    if (look.fill == engine::FillMethod::Vertical &&
        !clip(piece, 1, rect.max.y - rect.size().y * amount, rect.max.y))
      continue;
    mesh.rect(piece.at, piece.uv_min, piece.uv_max, look.colour);
  }
}

}  // namespace render
