/*
 * Draws the built-in sprites from signed distance functions. Each picture function makes a
 * Painter, calls fill and cut from back to front, since every call works on what the earlier ones
 * left, and ends with done, which turns the float pixels into bytes. Shapes are joined with min,
 * intersected with max, and subtracted with the max of a negated distance. paint_sprites runs each
 * picture as a job of its own and gathers the results; the jobs share only constants, so no
 * locking is needed.
 */
#include "render/pictures/sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "engine/base/math.h"

namespace render {

namespace {

using engine::Vec2;
using engine::Vec4;

// Signed distances in the picture's own units: x and y in [-1, 1], y up; negative inside.
float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// half reaches to the outer edge, rounding included, so radius must not exceed the smaller half:
// 0.97 with radius 0.55 leaves a straight run of 0.42 to each side of the centre. The first term
// is the distance outside the box, the second the negative depth inside.
float box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Projects p onto the line and clamps to its ends, which gives a stroke of half-width r with round
// caps. The ends must differ, since their squared distance is the divisor.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}

// Finds the nearest point on each edge, then takes the sign from the side of the edges p lies on.
// s holds the winding, so the corners may be given in either direction.
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  const float s = e0.x * e2.y - e0.y * e2.x > 0.0f ? 1.0f : -1.0f;
  // Squared distances are compared, so one root at the end is enough.
  const float dx = std::min({glm::dot(pq0, pq0), glm::dot(pq1, pq1), glm::dot(pq2, pq2)});
  const float dy = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                             s * (v2.x * e2.y - v2.y * e2.x)});
  return -std::sqrt(dx) * (dy > 0.0f ? 1.0f : -1.0f);
}

// An ellipse, approximated well enough for soft edges.
float ellipse(Vec2 p, Vec2 c, Vec2 r) {
  const Vec2 q = (p - c) / r;
  const float k = glm::length(q);
  // Zero exactly on the outline, but too small past the long ends: with radii 0.5 and 0.13, a
  // point 0.1 beyond the end has k = 1.2 and reads 0.026, so the edge is softer there.
  return (k - 1.0f) * std::min(r.x, r.y);
}

// Turns the point by -angle into the ellipse's own axes, so the ellipse tilts anticlockwise by
// angle, in radians.
float rotated_ellipse(Vec2 p, Vec2 c, Vec2 r, float angle) {
  const Vec2 d = p - c;
  const float cs = std::cos(angle), sn = std::sin(angle);
  return ellipse(Vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs), Vec2(0.0f), r);
}

float heart(Vec2 p) {
  // Two circles and a point below them, blended into one outline.
  p.x = std::abs(p.x);
  const float lobes = circle(p, {0.36f, 0.28f}, 0.42f);
  // One edge of this triangle lies on the mirror axis, where its distance is 0. An even picture
  // width puts the nearest pixel centres half a pixel away, just enough for full coverage; a
  // centre on the axis would be half covered below the lobes.
  const float tip = triangle(p, {0.0f, -0.86f}, {0.76f, 0.12f}, {0.0f, 0.2f});
  return std::min(lobes, tip);
}

// A five-pointed star of outer radius r; inner is the depth of its valleys (0 to 1).
float star(Vec2 p, float r, float inner) {
  const Vec2 k1(0.809016994f, -0.587785252f);
  const Vec2 k2(-k1.x, k1.y);
  // Mirroring in x and across two slanted lines folds the plane into one tenth, between a tip
  // straight up and the valley beside it, so a single edge stands for all ten.
  p.x = std::abs(p.x);
  p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
  p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
  p.x = std::abs(p.x);
  p.y -= r;
  // The edge runs from the tip at r to a valley at inner * r from the centre: 0.42 and 0.45 put
  // the valleys at 0.189.
  const Vec2 ba = inner * Vec2(-k1.y, k1.x) - Vec2(0.0f, 1.0f);
  const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
  const float side = p.y * ba.x - p.x * ba.y;
  return glm::length(p - ba * h) * (side > 0.0f ? 1.0f : -1.0f);
}

Vec4 rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// Keeps the picture as premultiplied floats, clear at first, so stacked layers are rounded to
// bytes just once, in done.
class Painter {
 public:
  Painter(std::string name, int w, int h)
      : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Vec4(0.0f)) {
    image_.name = std::move(name);
  }

  // Paints colour where sdf < 0, over what is there, with a one-pixel soft edge.
  Painter& fill(const std::function<float(Vec2)>& sdf, const std::function<Vec4(Vec2)>& colour) {
    const float half = 0.5f * static_cast<float>(std::min(w_, h_));
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Vec2 p = point(x, y);
        // half is the number of pixels per unit. At 128 pixels it is 64: distance 0 gives 0.5,
        // while 1/128 inside gives 1 and 1/128 outside gives 0. This relies on sdf returning
        // picture units, so a scaled shape has to scale its distance back.
        const float coverage = std::clamp(0.5f - sdf(p) * half, 0.0f, 1.0f);
        if (coverage <= 0.0f) continue;
        Vec4 c = colour(p);
        c.w *= coverage;
        // Half covered white on a clear pixel leaves 0.5 in all four channels. The colour passed
        // in must not be multiplied by its alpha beforehand, as that happens here.
        Vec4& dst = px_[static_cast<std::size_t>(y * w_ + x)];
        // Straight colour over premultiplied.
        dst = Vec4(glm::vec3(c) * c.w + glm::vec3(dst) * (1.0f - c.w), c.w + dst.w * (1.0f - c.w));
      }
    return *this;
  }
  Painter& fill(const std::function<float(Vec2)>& sdf, Vec4 colour) {
    return fill(sdf, [colour](Vec2) { return colour; });
  }
  // Removes coverage where sdf < 0 (holes, cut-outs).
  Painter& cut(const std::function<float(Vec2)>& sdf) {
    const float half = 0.5f * static_cast<float>(std::min(w_, h_));
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float coverage = std::clamp(0.5f - sdf(point(x, y)) * half, 0.0f, 1.0f);
        // Scaling the four channels alike keeps the pixel premultiplied. Later fills are not
        // affected, so a hole is cut after the layers it goes through.
        px_[static_cast<std::size_t>(y * w_ + x)] *= 1.0f - coverage;
      }
    return *this;
  }
  // The border, in pixels, should cover the rounded corners, so that nine-slice drawing stretches
  // only the straight parts.
  Painter& slice(int all) {
    std::fill(std::begin(image_.border), std::end(image_.border), all);
    return *this;
  }

  // Ends the painting: the image is moved out, so the painter is not to be used afterwards.
  // Channels are clamped first because a value beyond [0, 1] would wrap in the byte; 0.5 becomes
  // 128.
  SpriteImage done() {
    image_.width = w_;
    image_.height = h_;
    image_.rgba.resize(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i)
      for (int k = 0; k < 4; ++k)
        image_.rgba[i * 4 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][k], 0.0f, 1.0f) * 255.0f));
    return std::move(image_);
  }

 private:
  // Pixel centre in picture units; the shorter side spans [-1, 1].
  Vec2 point(int x, int y) const {
    // At 128 pixels, x = 0 gives (0.5 - 64) / 64 = -0.992 and y = 0, the top row, gives +0.992.
    const float half = 0.5f * static_cast<float>(std::min(w_, h_));
    return {(static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(w_)) / half,
            (0.5f * static_cast<float>(h_) - static_cast<float>(y) - 0.5f) / half};
  }

  int w_, h_;
  std::vector<Vec4> px_;
  SpriteImage image_;
};

const Vec4 kWhite = rgba(1, 1, 1);

// A distance of -1 everywhere means full coverage up to the border, with no soft rim.
// make_sprite_sheet refuses a set without this sprite.
SpriteImage solid() {
  Painter p("white", 8, 8);
  return p.fill([](Vec2) { return -1.0f; }, kWhite).done();
}

SpriteImage rounded_rect() {
  Painter p("rounded_rect", 128, 128);
  return p.fill(
              [](Vec2 q) {
                return box(q, {0, 0}, {0.97f, 0.97f}, 0.55f);
              },
              kWhite)
      .slice(44)
      .done();
}

// abs turns the box's outline into a band, 0.07 to each side of 0.9, so it reaches 0.97 as
// rounded_rect does.
SpriteImage rounded_outline() {
  Painter p("rounded_rect_outline", 128, 128);
  return p.fill(
              [](Vec2 q) {
                return std::abs(box(q, {0, 0}, {0.9f, 0.9f}, 0.5f)) - 0.07f;
              },
              kWhite)
      .slice(44)
      .done();
}

// A game button: a lighter face over a darker lip, white-grey so the tint gives its colour.
SpriteImage button() {
  Painter p("button", 128, 128);
  p.fill(
      [](Vec2 q) {
        return box(q, {0, -0.04f}, {0.96f, 0.92f}, 0.5f);
      },
      rgba(0.62f, 0.62f, 0.66f));
  // The face spans y from -0.8 to 0.92 and the lip from -0.96 to 0.88, so 0.16 of the lip, about
  // 10 pixels, shows below.
  p.fill(
      [](Vec2 q) {
        return box(q, {0, 0.06f}, {0.96f, 0.86f}, 0.5f);
      },
      [](Vec2 q) {
        const float t = std::clamp(q.y * 0.5f + 0.5f, 0.0f, 1.0f);
        return rgba(0.9f + 0.1f * t, 0.9f + 0.1f * t, 0.92f + 0.08f * t);
      });
  p.fill([](Vec2 q) { return box(q, {0, 0.62f}, {0.7f, 0.12f}, 0.12f); }, rgba(1, 1, 1, 0.35f));
  // The face's lower corners end (1 - 0.3) * 64 = 44.8 pixels above the picture's bottom, so a
  // border of 44 would cut into them.
  return p.slice(46).done();
}

// The shadow goes first and reaches y = -0.96, while the white face stops at -0.9, so about 4
// pixels of shadow show below.
SpriteImage panel() {
  Painter p("panel", 128, 128);
  p.fill([](Vec2 q) { return box(q, {0, -0.03f}, {0.96f, 0.93f}, 0.45f); }, rgba(0, 0, 0, 0.25f));
  p.fill([](Vec2 q) { return box(q, {0, 0.02f}, {0.94f, 0.92f}, 0.42f); }, kWhite);
  return p.slice(44).done();
}

SpriteImage disc(const char* name) {
  Painter p(name, 128, 128);
  return p.fill([](Vec2 q) { return circle(q, {0, 0}, 0.96f); }, kWhite).done();
}

// The band runs from 0.72 to 0.96, so its outer edge matches that of disc.
SpriteImage ring() {
  Painter p("ring", 128, 128);
  return p.fill([](Vec2 q) { return std::abs(circle(q, {0, 0}, 0.84f)) - 0.12f; }, kWhite).done();
}

// The shaft runs to x = 0.1, past the head's base at 0.05. Shapes that only touched would be half
// covered where they meet and leave a seam.
SpriteImage arrow() {
  Painter p("arrow", 128, 128);
  return p
      .fill(
          [](Vec2 q) {
            return std::min(triangle(q, {0.95f, 0.0f}, {0.05f, 0.75f}, {0.05f, -0.75f}),
                            box(q, {-0.4f, 0.0f}, {0.5f, 0.24f}, 0.08f));
          },
          kWhite)
      .done();
}

// Points along dir (a unit step on one axis, y up).
SpriteImage chevron(const char* name, Vec2 dir) {
  Painter p(name, 128, 128);
  // across is dir turned a quarter to the left. For dir (1, 0) the tip is at (0.35, 0) and the
  // arms run back to (-0.3, 0.65) and (-0.3, -0.65).
  const Vec2 across{-dir.y, dir.x};
  return p
      .fill(
          [dir, across](Vec2 q) {
            return std::min(segment(q, 0.35f * dir, -0.3f * dir + 0.65f * across, 0.16f),
                            segment(q, 0.35f * dir, -0.3f * dir - 0.65f * across, 0.16f));
          },
          kWhite)
      .done();
}

SpriteImage heart_sprite() {
  Painter p("heart", 128, 128);
  // Enlarging q by 1.08 shrinks the heart; dividing the result by 1.08 makes it a distance in
  // picture units again, which the one-pixel edge depends on.
  p.fill([](Vec2 q) { return heart(q * 1.08f) / 1.08f; },
         [](Vec2 q) { return rgba(0.86f + 0.1f * q.y, 0.12f + 0.08f * q.y, 0.22f + 0.06f * q.y); });
  p.fill(
      [](Vec2 q) {
        return rotated_ellipse(q, {-0.42f, 0.38f}, {0.16f, 0.09f}, 0.8f);
      },
      rgba(1, 1, 1, 0.55f));
  return p.done();
}

// The triangle's base corners sit on the circle: 0.25 above its centre the circle reaches
// sqrt(0.3844 - 0.0625) = 0.567 to each side, so the straight sides run into the round without a
// step.
float drop(Vec2 q) {
  return std::min(circle(q, {0.0f, -0.3f}, 0.62f),
                  triangle(q, {0.0f, 0.98f}, {0.57f, -0.05f}, {-0.57f, -0.05f}));
}

SpriteImage blood_drop() {
  Painter p("blood_drop", 128, 128);
  p.fill(drop, [](Vec2 q) { return rgba(0.72f + 0.12f * q.x, 0.04f, 0.08f); });
  p.fill(
      [](Vec2 q) {
        return rotated_ellipse(q, {-0.26f, -0.18f}, {0.1f, 0.22f}, -0.35f);
      },
      rgba(1, 1, 1, 0.5f));
  return p.done();
}

// The face sits 0.03 above the rim's centre, which leaves 0.13 of rim below and 0.07 above. The
// inner ring and the star share that shift and have to move with it.
SpriteImage coin() {
  Painter p("coin", 128, 128);
  p.fill([](Vec2 q) { return circle(q, {0, 0}, 0.96f); }, rgba(0.78f, 0.5f, 0.06f));
  p.fill(
      [](Vec2 q) {
        return circle(q, {0, 0.03f}, 0.86f);
      },
      [](Vec2 q) { return rgba(1.0f, 0.78f + 0.12f * q.y, 0.16f + 0.1f * q.y); });
  p.fill(
      [](Vec2 q) {
        return std::abs(circle(q, {0, 0.03f}, 0.62f)) - 0.05f;
      },
      rgba(0.85f, 0.58f, 0.08f));
  p.fill([](Vec2 q) { return star(q - Vec2(0.0f, 0.03f), 0.42f, 0.45f); }, rgba(0.9f, 0.62f, 0.1f));
  p.fill(
      [](Vec2 q) {
        return rotated_ellipse(q, {-0.38f, 0.42f}, {0.2f, 0.08f}, 0.7f);
      },
      rgba(1, 1, 1, 0.6f));
  return p.done();
}

SpriteImage lock() {
  Painter p("lock", 128, 128);
  // max keeps the part of the ring above y = 0.1, the height of the body's top edge (-0.4 + 0.5).
  p.fill(
      [](Vec2 q) {
        return std::max(std::abs(circle(q, {0, 0.22f}, 0.4f)) - 0.12f, -(q.y - 0.1f));
      },
      kWhite);
  p.fill([](Vec2 q) { return box(q, {0, -0.4f}, {0.72f, 0.5f}, 0.14f); }, kWhite);
  p.cut([](Vec2 q) {
    return std::min(circle(q, {0, -0.3f}, 0.14f), box(q, {0, -0.52f}, {0.06f, 0.18f}, 0.03f));
  });
  return p.done();
}

// A side view of the mosquito: long legs, narrow wings, striped body and the proboscis.
SpriteImage mosquito(const char* name, Vec4 body) {
  // At 256 pixels a unit is 128 pixels, so the thinnest leg, of radius 0.016, is still about 4
  // pixels wide.
  Painter p(name, 256, 256);
  const Vec4 wing = rgba(0.75f, 0.85f, 0.95f, 0.55f);
  // The wings come first so that the legs and body lie over their inner ends.
  p.fill([](Vec2 q) { return rotated_ellipse(q, {-0.02f, 0.36f}, {0.5f, 0.13f}, 0.5f); }, wing);
  p.fill([](Vec2 q) { return rotated_ellipse(q, {-0.16f, 0.3f}, {0.44f, 0.11f}, 0.85f); }, wing);
  // A shade darker than the body; the added 0.1 brings the alpha of an opaque body back to 0.9 +
  // 0.1 = 1.
  const Vec4 leg = body * 0.9f + rgba(0, 0, 0, 0.1f);
  auto legs = [](Vec2 q) {
    // Starts beyond any distance in the picture, so the first leg wins the min.
    float d = 10.0f;
    const Vec2 hips[3] = {{0.12f, -0.02f}, {0.02f, -0.04f}, {-0.08f, -0.04f}};
    const Vec2 knees[3] = {{0.45f, -0.25f}, {0.05f, -0.38f}, {-0.45f, -0.3f}};
    const Vec2 feet[3] = {{0.62f, -0.72f}, {0.12f, -0.8f}, {-0.72f, -0.74f}};
    for (int i = 0; i < 3; ++i)
      d = std::min(
          {d, segment(q, hips[i], knees[i], 0.022f), segment(q, knees[i], feet[i], 0.016f)});
    return d;
  };
  p.fill(legs, leg);
  p.fill([](Vec2 q) { return rotated_ellipse(q, {-0.42f, 0.04f}, {0.42f, 0.11f}, -0.22f); }, body);
  p.fill([](Vec2 q) { return ellipse(q, {0.08f, 0.0f}, {0.2f, 0.14f}); }, body);
  p.fill([](Vec2 q) { return circle(q, {0.32f, 0.04f}, 0.1f); }, body);
  p.fill([](Vec2 q) { return segment(q, {0.38f, 0.02f}, {0.92f, -0.26f}, 0.018f); }, body);
  p.fill(
      [](Vec2 q) {
        float d = 10.0f;
        for (int i = 0; i < 3; ++i) {
          const float x = -0.62f + 0.16f * static_cast<float>(i);
          d = std::min(d, segment(q, {x, 0.18f}, {x + 0.06f, -0.12f}, 0.025f));
        }
        // max with the abdomen's ellipse trims the stripes to it. The numbers repeat those of the
        // abdomen's fill and have to change with them.
        return std::max(d, rotated_ellipse(q, {-0.42f, 0.04f}, {0.42f, 0.11f}, -0.22f));
      },
      rgba(1, 1, 1, 0.35f));
  p.fill([](Vec2 q) { return circle(q, {0.35f, 0.07f}, 0.035f); }, rgba(0.9f, 0.15f, 0.1f));
  return p.done();
}

// The shift puts the top tip at 0.93 and the lower ones at about -0.84; unshifted they would be at
// 0.98 and -0.79, further from the middle of the picture.
SpriteImage star_sprite() {
  Painter p("star", 128, 128);
  p.fill([](Vec2 q) { return star(q - Vec2(0, -0.05f), 0.98f, 0.45f); },
         [](Vec2 q) { return rgba(1.0f, 0.8f + 0.12f * q.y, 0.2f); });
  return p.done();
}

SpriteImage stroke_icon(const char* name, std::function<float(Vec2)> sdf) {
  Painter p(name, 128, 128);
  return p.fill(std::move(sdf), kWhite).done();
}

// Both strokes share the point (-0.15, -0.5), where their round caps fill the bend.
SpriteImage check() {
  return stroke_icon("check", [](Vec2 q) {
    return std::min(segment(q, {-0.6f, 0.0f}, {-0.15f, -0.5f}, 0.15f),
                    segment(q, {-0.15f, -0.5f}, {0.65f, 0.55f}, 0.15f));
  });
}

SpriteImage cross() {
  return stroke_icon("cross", [](Vec2 q) {
    return std::min(segment(q, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.15f),
                    segment(q, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.15f));
  });
}

SpriteImage play() {
  return stroke_icon("play", [](Vec2 q) {
    // Taking 0.06 off the distance grows the triangle by that much and rounds its corners.
    return triangle(q, {0.8f, 0.0f}, {-0.55f, 0.8f}, {-0.55f, -0.8f}) - 0.06f;
  });
}

SpriteImage pause() {
  return stroke_icon("pause", [](Vec2 q) {
    return std::min(box(q, {-0.35f, 0}, {0.18f, 0.72f}, 0.06f),
                    box(q, {0.35f, 0}, {0.18f, 0.72f}, 0.06f));
  });
}

SpriteImage gear() {
  Painter p("gear", 128, 128);
  p.fill(
      [](Vec2 q) {
        // The cosine goes round eight times, giving eight teeth. Tripling and clamping it flattens
        // tips and gaps: the radius is 0.9 on a tooth and 0.66 between.
        const float a = std::atan2(q.y, q.x);
        const float teeth = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f) * 0.12f;
        return glm::length(q) - (0.78f + teeth);
      },
      kWhite);
  p.cut([](Vec2 q) { return circle(q, {0, 0}, 0.3f); });
  return p.done();
}

SpriteImage info() {
  Painter p("info", 128, 128);
  p.fill([](Vec2 q) { return circle(q, {0, 0}, 0.96f); }, kWhite);
  // Dot and stem are cut out, not painted, so whatever lies behind the sprite shows through them.
  p.cut([](Vec2 q) {
    return std::min(circle(q, {0, 0.45f}, 0.13f), box(q, {0, -0.2f}, {0.1f, 0.38f}, 0.05f));
  });
  return p.done();
}

SpriteImage speaker() {
  Painter p("speaker", 128, 128);
  p.fill(
      [](Vec2 q) {
        const float body = std::min(box(q, {-0.55f, 0}, {0.2f, 0.25f}, 0.04f),
                                    triangle(q, {-0.5f, 0}, {0.05f, 0.62f}, {0.05f, -0.62f}));
        const float waves = std::min(std::abs(circle(q, {0.0f, 0}, 0.45f)) - 0.07f,
                                     std::abs(circle(q, {0.0f, 0}, 0.8f)) - 0.07f);
        // Keeps the waves where |y| < 0.75 * (x - 0.1), a wedge opening to the right. 0.8 and 0.6
        // form a unit normal, so its edges are as soft as the others.
        const float wedge = std::abs(q.y) * 0.8f - 0.6f * (q.x - 0.1f);
        return std::min(body, std::max(waves, wedge));
      },
      kWhite);
  return p.done();
}

SpriteImage vibrate() {
  Painter p("vibrate", 128, 128);
  p.fill([](Vec2 q) { return std::abs(box(q, {0, 0}, {0.32f, 0.62f}, 0.1f)) - 0.08f; }, kWhite);
  p.fill([](Vec2 q) { return box(q, {0, -0.45f}, {0.1f, 0.03f}, 0.02f); }, kWhite);
  p.fill(
      [](Vec2 q) {
        // Mirroring x draws the two bars on both sides of the outline.
        q.x = std::abs(q.x);
        return std::min(segment(q, {0.58f, 0.35f}, {0.58f, -0.35f}, 0.05f),
                        segment(q, {0.8f, 0.22f}, {0.8f, -0.22f}, 0.05f));
      },
      kWhite);
  return p.done();
}

SpriteImage hand() {
  Painter p("hand", 128, 128);
  auto sdf = [](Vec2 q) {
    float d = box(q, {0.0f, -0.35f}, {0.36f, 0.34f}, 0.22f);
    d = std::min(d, segment(q, {-0.08f, -0.1f}, {-0.08f, 0.78f}, 0.13f));
    d = std::min(d, segment(q, {0.16f, -0.1f}, {0.18f, 0.3f}, 0.12f));
    d = std::min(d, segment(q, {0.34f, -0.15f}, {0.36f, 0.18f}, 0.11f));
    d = std::min(d, segment(q, {-0.3f, -0.35f}, {-0.56f, -0.02f}, 0.11f));
    return d;
  };
  // The same shape grown by 0.05, about 3 pixels, is painted dark first, and what the white one
  // leaves uncovered is the outline. In the other order the dark shape would hide the white.
  p.fill([sdf](Vec2 q) { return sdf(q) - 0.05f; }, rgba(0.15f, 0.15f, 0.18f));
  p.fill(sdf, kWhite);
  return p.done();
}

SpriteImage skull() {
  Painter p("skull", 128, 128);
  p.fill(
      [](Vec2 q) {
        return std::min(circle(q, {0, 0.15f}, 0.72f), box(q, {0, -0.55f}, {0.36f, 0.3f}, 0.12f));
      },
      kWhite);
  p.cut([](Vec2 q) {
    // Mirroring x makes both eyes, both slits and the second half of the nose from one set of
    // shapes.
    q.x = std::abs(q.x);
    return std::min({circle(q, {0.3f, 0.1f}, 0.19f),
                     triangle(q, {0.0f, -0.1f}, {0.1f, -0.3f}, {0.0f, -0.3f}),
                     box(q, {0.12f, -0.7f}, {0.03f, 0.14f}, 0.0f)});
  });
  return p.done();
}

SpriteImage human() {
  Painter p("human", 128, 128);
  p.fill(
      [](Vec2 q) {
        return std::min(circle(q, {0, 0.42f}, 0.34f), box(q, {0, -0.6f}, {0.66f, 0.42f}, 0.4f));
      },
      kWhite);
  return p.done();
}

SpriteImage target_box() {
  Painter p("target_box", 128, 128);
  p.fill(
      [](Vec2 q) {
        // The fold lets one test serve all corners: (0.84, 0.2) gives 0.4 - 0.2 = 0.2 and is
        // dropped, (0.84, 0.6) gives -0.2 and stays.
        q = glm::abs(q);
        const float frame = std::abs(box(q, {0, 0}, {0.84f, 0.84f}, 0.22f)) - 0.07f;
        // Brackets at the corners only.
        return std::max(frame, 0.4f - std::min(q.x, q.y));
      },
      kWhite);
  p.fill([](Vec2 q) { return circle(q, {0, 0}, 0.1f); }, kWhite);
  return p.done();
}

SpriteImage lightning() {
  Painter p("lightning", 128, 128);
  p.fill(
      [](Vec2 q) {
        // The second triangle is the first turned half round the centre, with its coordinates
        // negated.
        return std::min(triangle(q, {0.25f, 0.95f}, {-0.45f, -0.1f}, {0.1f, 0.02f}),
                        triangle(q, {-0.25f, -0.95f}, {0.45f, 0.1f}, {-0.1f, -0.02f}));
      },
      kWhite);
  return p.done();
}

SpriteImage restart() {
  Painter p("restart", 128, 128);
  p.fill(
      [](Vec2 q) {
        const float ring = std::abs(circle(q, {0, 0}, 0.6f)) - 0.14f;
        // Negative only where x and y are both positive, so the max below removes the upper right
        // quarter of the ring. The arrowhead stands where that gap starts, its base centred on the
        // ring's radius of 0.6.
        const float quadrant = std::max(-q.x, -q.y);
        const float arc = std::max(ring, -quadrant);
        return std::min(arc, triangle(q, {0.05f, 0.95f}, {0.05f, 0.25f}, {0.5f, 0.6f}));
      },
      kWhite);
  return p.done();
}

SpriteImage home() {
  Painter p("home", 128, 128);
  p.fill(
      [](Vec2 q) {
        // The walls reach y = 0.08, just past the roof's base at 0.05, so the two join without a
        // seam.
        return std::min(triangle(q, {0.0f, 0.9f}, {0.9f, 0.05f}, {-0.9f, 0.05f}),
                        box(q, {0, -0.4f}, {0.6f, 0.48f}, 0.06f));
      },
      kWhite);
  // The door runs down to -0.9, past the walls' lower edge at -0.88, so no sill is left.
  p.cut([](Vec2 q) { return box(q, {0, -0.6f}, {0.17f, 0.3f}, 0.05f); });
  return p.done();
}

SpriteImage shirt() {
  Painter p("shirt", 128, 128);
  p.fill(
      [](Vec2 q) {
        const float torso = box(q, {0, -0.15f}, {0.48f, 0.72f}, 0.08f);
        const float sleeves = std::min(segment(q, {-0.4f, 0.45f}, {-0.85f, 0.05f}, 0.2f),
                                       segment(q, {0.4f, 0.45f}, {0.85f, 0.05f}, 0.2f));
        // The negated circle bites the neckline out of the torso: its lowest point is at 0.5 and
        // the torso's top at 0.57.
        return std::max(std::min(torso, sleeves), -circle(q, {0, 0.72f}, 0.22f));
      },
      kWhite);
  return p.done();
}

SpriteImage glow() {
  Painter p("glow", 128, 128);
  p.fill(
      [](Vec2 q) {
        return circle(q, {0, 0}, 1.0f);
      },
      [](Vec2 q) {
        // Capped at 1, because past it the square below would grow again. Half way out the alpha
        // is 0.25.
        const float d = std::min(glm::length(q), 1.0f);
        return rgba(1, 1, 1, (1.0f - d) * (1.0f - d));
      });
  return p.done();
}

// Clear in the middle, deepening towards every edge: a flash of the screen's border.
SpriteImage vignette() {
  Painter p("vignette", 128, 128);
  p.fill([](Vec2) { return -1.0f; },
         [](Vec2 q) {
           const float edge = std::max(std::abs(q.x), std::abs(q.y));
           const float round = glm::length(q) / 1.41421356f;
           // Clear up to 0.55 of the way to an edge; at 0.775 k is 0.5 and the alpha 0.25.
           const float k = std::clamp((std::max(edge, round) - 0.55f) / 0.45f, 0.0f, 1.0f);
           return rgba(1, 1, 1, k * k);
         });
  return p.done();
}

}  // namespace

// The sprites come back in the order of the list, whichever is finished first. Each name should
// occur once, as the sheet is keyed by it.
std::vector<SpriteImage> paint_sprites() {
  // Each picture is painted on a thread of its own: start-up should not wait for them in turn.
  const std::vector<std::function<SpriteImage()>> jobs = {
      [] { return solid(); },
      [] { return rounded_rect(); },
      [] { return rounded_outline(); },
      [] { return button(); },
      [] { return panel(); },
      [] { return disc("circle"); },
      [] { return ring(); },
      [] { return arrow(); },
      [] {
        return chevron("chevron_right", {1.0f, 0.0f});
      },
      [] {
        return chevron("chevron_left", {-1.0f, 0.0f});
      },
      [] {
        return chevron("chevron_up", {0.0f, 1.0f});
      },
      [] {
        return chevron("chevron_down", {0.0f, -1.0f});
      },
      [] { return heart_sprite(); },
      [] { return blood_drop(); },
      [] { return coin(); },
      [] { return lock(); },
      [] { return mosquito("mosquito", rgba(0.16f, 0.15f, 0.17f)); },
      [] { return mosquito("mosquito_white", kWhite); },
      [] { return star_sprite(); },
      [] { return check(); },
      [] { return cross(); },
      [] { return play(); },
      [] { return pause(); },
      [] { return gear(); },
      [] { return info(); },
      [] { return speaker(); },
      [] { return vibrate(); },
      [] { return hand(); },
      [] { return skull(); },
      [] { return human(); },
      [] { return target_box(); },
      [] { return lightning(); },
      [] { return restart(); },
      [] { return home(); },
      [] { return shirt(); },
      [] { return glow(); },
      [] { return vignette(); },
  };
  std::vector<std::future<SpriteImage>> painting;
  painting.reserve(jobs.size());
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page without threads paints them in turn.
  constexpr auto policy = std::launch::deferred;
#else
  // Asked for by name, since with the default policy the library may put the work off until get.
  constexpr auto policy = std::launch::async;
#endif
  for (const auto& job : jobs) painting.push_back(std::async(policy, job));
  std::vector<SpriteImage> out;
  out.reserve(jobs.size());
  // get waits for the job and rethrows what it threw; under the deferred policy the painting
  // itself happens here.
  for (auto& f : painting) out.push_back(f.get());
  return out;
}

std::vector<std::string> painted_sprite_names() {
  return {"white",        "rounded_rect", "rounded_rect_outline",
          "button",       "panel",        "circle",
          "ring",         "arrow",        "chevron_right",
          "chevron_left", "chevron_up",   "chevron_down",
          "heart",        "blood_drop",   "coin",
          "lock",         "mosquito",     "mosquito_white",
          "star",         "check",        "cross",
          "play",         "pause",        "gear",
          "info",         "speaker",      "vibrate",
          "hand",         "skull",        "human",
          "target_box",   "lightning",    "restart",
          "home",         "shirt",        "glow"};
}

}  // namespace render
