// The painted sprites look as they did when this table was made: how much each covers, where its
// weight sits and how much of each colour it holds. A change to a picture shows here; when it was
// meant, the failing line prints the row to put in its place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "render/pictures/sprite_painter.h"

namespace {

// One measured sprite, used both for the rows of the table and for what is painted now. The name
// is a borrowed pointer, so a Look made from a sprite must not be used after that sprite is gone.
struct Look {
  const char* name;
  int width, height;
  double coverage;  // the alpha of every pixel, added up (1 for each opaque one)
  double x, y;      // the centre of that coverage, in pixels
  // Sums of the stored channel values over 255, not multiplied by alpha here. A purely white shape
  // therefore has all three equal to its coverage, as in the "rounded_rect" row.
  double red, green, blue;
};

// Walks the picture once, adding up coverage, weighted position and colour, and then turns the
// weighted sums into a centre. Positions are pixel indices, so the 8 x 8 "white" sprite has a
// coverage of 64 and its centre at 3.50, the mean of 0 to 7.
Look look_of(const render::SpriteImage& s) {
  Look l{s.name.c_str(), s.width, s.height, 0, 0, 0, 0, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      // Four bytes a pixel, rows packed without gaps: in a picture 8 wide, pixel (3, 2) starts at
      // byte (2 * 8 + 3) * 4 = 76.
      const std::uint8_t* p = &s.rgba[(static_cast<std::size_t>(y) * s.width + x) * 4];
      const double alpha = p[3] / 255.0;
      l.coverage += alpha;
      l.x += alpha * x;
      l.y += alpha * y;
      l.red += p[0] / 255.0;
      l.green += p[1] / 255.0;
      l.blue += p[2] / 255.0;
    }
  // A fully clear sprite keeps its centre at (0, 0). Dividing by zero would give NaN, which fails
  // any comparison, even against an identical row.
  if (l.coverage > 0) {
    l.x /= l.coverage;
    l.y /= l.coverage;
  }
  return l;
}

// Writes a Look in the syntax of a table row, with its braces and closing comma. Rounding to one
// decimal for sums and two for centres loses at most 0.05 and 0.005, well within what the test
// allows.
std::string row(const Look& l) {
  char text[256];
  std::snprintf(text, sizeof text, "{\"%s\", %d, %d, %.1f, %.2f, %.2f, %.1f, %.1f, %.1f},", l.name,
                l.width, l.height, l.coverage, l.x, l.y, l.red, l.green, l.blue);
  return text;
}

// Rows are looked up by name, so their order is free, but a name may appear only once: a second
// row would replace the first in the map.
const Look kLooks[] = {
    {"white", 8, 8, 64.0, 3.50, 3.50, 64.0, 64.0, 64.0},
    {"rounded_rect", 128, 128, 14351.2, 63.50, 63.50, 14351.2, 14351.2, 14351.2},
    {"rounded_rect_outline", 128, 128, 3636.7, 63.50, 63.50, 3636.7, 3636.7, 3636.7},
    {"button", 128, 128, 13931.1, 63.50, 64.77, 12859.5, 12859.5, 13026.0},
    {"panel", 128, 128, 13715.5, 63.50, 62.73, 13549.3, 13549.3, 13549.3},
    {"circle", 128, 128, 11859.7, 63.50, 63.50, 11859.7, 11859.7, 11859.7},
    {"ring", 128, 128, 5188.4, 63.50, 63.50, 5188.4, 5188.4, 5188.4},
    {"arrow", 128, 128, 4621.3, 66.04, 63.50, 4621.3, 4621.3, 4621.3},
    {"chevron_right", 128, 128, 2718.4, 62.51, 63.50, 2718.4, 2718.4, 2718.4},
    {"chevron_left", 128, 128, 2718.4, 64.49, 63.50, 2718.4, 2718.4, 2718.4},
    {"chevron_up", 128, 128, 2718.4, 63.50, 64.49, 2718.4, 2718.4, 2718.4},
    {"chevron_down", 128, 128, 2718.4, 63.50, 62.51, 2718.4, 2718.4, 2718.4},
    {"heart", 128, 128, 5368.4, 63.50, 57.96, 4673.3, 768.2, 1286.4},
    {"blood_drop", 128, 128, 6112.3, 63.50, 72.98, 4444.7, 376.8, 611.0},
    {"coin", 128, 128, 11859.7, 63.50, 63.50, 11020.6, 8185.4, 1601.4},
    {"lock", 128, 128, 6916.6, 63.50, 77.84, 6916.6, 6916.6, 6916.6},
    {"mosquito", 256, 256, 8235.7, 118.59, 121.03, 2925.4, 3050.9, 3394.3},
    {"mosquito_white", 256, 256, 8235.7, 118.59, 121.03, 7497.3, 7687.1, 7921.6},
    {"star", 128, 128, 5202.6, 63.50, 66.71, 5202.6, 4130.7, 1040.5},
    {"check", 128, 128, 2708.3, 66.04, 65.31, 2708.3, 2708.3, 2708.3},
    {"cross", 128, 128, 4388.6, 63.50, 63.50, 4388.6, 4388.6, 4388.6},
    {"play", 128, 128, 5634.9, 57.06, 63.50, 5634.9, 5634.9, 5634.9},
    {"pause", 128, 128, 4222.7, 63.50, 63.50, 4222.7, 4222.7, 4222.7},
    {"gear", 128, 128, 6834.6, 63.50, 63.50, 6834.6, 6834.6, 6834.6},
    {"info", 128, 128, 11027.7, 63.50, 63.36, 11027.7, 11027.7, 11027.7},
    {"speaker", 128, 128, 2891.2, 61.71, 63.50, 2891.2, 2891.2, 2891.2},
    {"vibrate", 128, 128, 3463.7, 63.50, 63.90, 3463.7, 3463.7, 3463.7},
    {"hand", 128, 128, 4955.4, 61.79, 65.18, 4042.6, 4042.6, 4075.7},
    {"skull", 128, 128, 6413.5, 63.50, 59.42, 6413.5, 6413.5, 6413.5},
    {"human", 128, 128, 5411.1, 63.50, 83.67, 5411.1, 5411.1, 5411.1},
    {"target_box", 128, 128, 1932.5, 63.50, 63.50, 1932.5, 1932.5, 1932.5},
    {"lightning", 128, 128, 2016.5, 63.50, 63.50, 2016.5, 2016.5, 2016.5},
    {"restart", 128, 128, 3888.8, 58.70, 64.05, 3888.8, 3888.8, 3888.8},
    {"home", 128, 128, 6895.6, 63.50, 66.96, 6895.6, 6895.6, 6895.6},
    {"shirt", 128, 128, 7769.4, 63.50, 66.96, 7769.4, 7769.4, 7769.4},
    {"glow", 128, 128, 2144.9, 63.50, 63.50, 2144.9, 2144.9, 2144.9},
    {"vignette", 128, 128, 4364.6, 63.50, 63.50, 4364.6, 4364.6, 4364.6},
};

TEST(PaintedSprites, EachLooksAsItDidWhenTheTableWasMade) {
  std::map<std::string, Look> expected;
  for (const Look& l : kLooks) expected[l.name] = l;
  const std::vector<render::SpriteImage> painted = render::paint_sprites();
  // The loop below walks only the painted sprites, so this count is what catches a row whose
  // sprite is no longer painted.
  EXPECT_EQ(painted.size(), expected.size());
  for (const render::SpriteImage& sprite : painted) {
    const Look seen = look_of(sprite);
    const auto it = expected.find(sprite.name);
    if (it == expected.end()) {
      // Records the failure and goes on, so that one run reports all the new and changed sprites
      // together.
      ADD_FAILURE() << "a sprite the table lacks: " << row(seen);
      continue;
    }
    const Look& want = it->second;
    // Room for rounding, none for a changed shape or colour.
    const double area = 0.002 * want.width * want.height + 1.0;
    // Width and height must match exactly and the centre to a twentieth of a pixel. The centre
    // catches a shape that moved without changing its area, and the channel sums catch a
    // recolouring that leaves the coverage alone.
    const bool same =
        seen.width == want.width && seen.height == want.height &&
        std::abs(seen.coverage - want.coverage) <= area && std::abs(seen.x - want.x) <= 0.05 &&
        std::abs(seen.y - want.y) <= 0.05 && std::abs(seen.red - want.red) <= area &&
        std::abs(seen.green - want.green) <= area && std::abs(seen.blue - want.blue) <= area;
    EXPECT_TRUE(same) << "now: " << row(seen) << "\nwas: " << row(want);
  }
}

}  // namespace
