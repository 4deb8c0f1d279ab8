/*
 * Builds sprite sheets from small plain squares and checks their mipmaps, their layout and the
 * need for a "white" sprite, then checks the painted skull for symmetry. Sheet positions are read
 * back through each sprite's uv_min, a fraction of the sheet's size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "render/pictures/sprite_atlas.h"
#include "render/pictures/sprite_painter.h"

namespace {

// Each channel, alpha included, gets the same value, so 255 is opaque white and 0 is fully
// transparent.
render::SpriteImage square(const std::string& name, int side, std::uint8_t value) {
  render::SpriteImage img;
  img.name = name;
  img.width = img.height = side;
  img.rgba.assign(static_cast<std::size_t>(side * side * 4), value);
  return img;
}

}  // namespace

TEST(SpriteSheet, EveryMipmapLevelHalvesTheLastDownToOnePixel) {
  std::vector<render::SpriteImage> images{square("white", 8, 255)};
  const std::optional<render::SpriteSheet> sheet = render::make_sprite_sheet(std::move(images));
  ASSERT_TRUE(sheet);
  int side = sheet->size;
  ASSERT_GT(side, 0);
  for (const auto& level : sheet->levels) {
    EXPECT_EQ(level.size(), static_cast<std::size_t>(side) * side * 4);
    // Integer halving takes 1 to 0, so the final check holds only if the levels go all the way
    // down: a side of 8 gives 8, 4, 2, 1.
    side /= 2;
  }
  EXPECT_EQ(side, 0) << "the last level is one pixel";
}

TEST(SpriteSheet, ASmallerLevelIsTheMeanOfFourPixels) {
  // A two-pixel-wide stripe pattern: white columns beside empty ones average to half.
  render::SpriteImage stripes = square("stripes", 4, 0);
  // Fills columns 0 and 2. Any aligned block of four pixels then holds two of 255 and two of 0, a
  // mean of 127.5, which the test expects rounded up to 128.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; x += 2)
      for (int c = 0; c < 4; ++c) stripes.rgba[static_cast<std::size_t>((y * 4 + x) * 4 + c)] = 255;
  // The white sprite is here because a sheet is refused without it.
  std::vector<render::SpriteImage> images{square("white", 2, 255), stripes};
  const std::optional<render::SpriteSheet> sheet = render::make_sprite_sheet(std::move(images));
  ASSERT_TRUE(sheet);
  const render::SpriteInfo& info = sheet->sprites.at("stripes");
  const int x = static_cast<int>(info.uv_min.x * static_cast<float>(sheet->size));
  const int y = static_cast<int>(info.uv_min.y * static_cast<float>(sheet->size));
  // At an odd position a pixel of the next level would mix the sprite with its surroundings, and
  // the expected mean would not hold.
  ASSERT_EQ(x % 2, 0);
  ASSERT_EQ(y % 2, 0);
  const int half = sheet->size / 2;
  // Level 1 is half as wide, so both the coordinates and the row length are halved.
  const std::uint8_t* px =
      &sheet->levels[1][static_cast<std::size_t>(((y / 2) * half + x / 2) * 4)];
  for (int c = 0; c < 4; ++c) EXPECT_EQ(px[c], 128) << "channel " << c;
}

TEST(SpriteSheet, TallestGoFirstAndSpritesOfOneHeightKeepTheirOrder) {
  // The layout is the same from build to build: only height reorders the sprites.
  std::vector<render::SpriteImage> images{square("a", 8, 255), square("white", 16, 255),
                                          square("b", 8, 255), square("c", 8, 255),
                                          square("d", 8, 255)};
  const std::optional<render::SpriteSheet> sheet = render::make_sprite_sheet(std::move(images));
  ASSERT_TRUE(sheet);
  const auto& s = sheet->sprites;
  EXPECT_LT(s.at("white").uv_min.x, s.at("a").uv_min.x) << "the tallest is placed first";
  const char* const given[] = {"a", "b", "c", "d"};
  for (int i = 0; i + 1 < 4; ++i) {
    // An equal top edge means the same shelf; the growing x then shows the order along it.
    EXPECT_EQ(s.at(given[i]).uv_min.y, s.at(given[i + 1]).uv_min.y) << "one shelf";
    EXPECT_LT(s.at(given[i]).uv_min.x, s.at(given[i + 1]).uv_min.x)
        << given[i] << " was given before " << given[i + 1];
  }
}

TEST(SpriteSheet, IsRefusedWithoutThePlainWhiteSprite) {
  std::vector<render::SpriteImage> images{square("coin", 4, 255)};
  EXPECT_FALSE(render::make_sprite_sheet(std::move(images)));
}

namespace {

// The skull's head, eyes and teeth stand about the middle line: the picture is its own mirror.
TEST(PaintedSprites, TheSkullIsItsOwnMirrorImage) {
  const auto sprites = render::paint_sprites();
  const auto skull = std::find_if(sprites.begin(), sprites.end(),
                                  [](const render::SpriteImage& s) { return s.name == "skull"; });
  ASSERT_NE(skull, sprites.end());
  const int w = skull->width;
  int opaque = 0;
  int differ = 0;
  for (int y = 0; y < skull->height; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = skull->rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)];
      const int b = skull->rgba[static_cast<std::size_t>((y * w + (w - 1 - x)) * 4 + 3)];
      // Counted so that an empty picture, which is its own mirror too, cannot pass: over a fifth
      // must be opaque.
      opaque += a > 128 ? 1 : 0;
      // Alpha may differ by up to 8 to allow for rounding at soft edges. Each pair is met twice,
      // which does not matter when the expected count is zero.
      differ += std::abs(a - b) > 8 ? 1 : 0;
    }
  EXPECT_GT(opaque, w * skull->height / 5);
  EXPECT_EQ(differ, 0);
}

}  // namespace
