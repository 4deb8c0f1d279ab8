// The page of run-time pictures holds every picture it is given: large ones whole, many large
// ones shrunk alike, so no banner is ever drawn blank; a new picture goes into the free room and
// moves none of the others.

#include "render/pictures/picture_page.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/ui/runtime_pictures.h"

namespace {

// Makes w * h opaque pixels of four bytes, with green and blue left at zero. A 2 x 1 picture with
// r = 200 is 200, 0, 0, 255 twice over.
std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 3] = 255;
  }
  return px;
}

struct Size {
  int w;
  int h;
};

TEST(PicturePageLayout, EveryPictureIsPlacedShrunkOnlyWhenTheyDoNotFitWhole) {
  const struct {
    const char* what;
    std::vector<Size> sizes;
    // The factor by which all pictures are shrunk together. Widths adding up to 2046 stay whole
    // while 2047 already halves them, so the layout needs some room beyond the pictures' own
    // pixels. Three banners would take 2160 rows stacked, hence 2. Four of the largest at half
    // size would need 1024 + 1024 columns side by side, which is again too much, hence 4.
    int divisor;
  } cases[] = {
      {"one picture of the largest size", {{2048, 2048}}, 1},
      {"two halves that fill the page", {{1023, 2048}, {1023, 2048}}, 1},
      {"two halves a pixel too wide", {{1024, 2048}, {1023, 2048}}, 2},
      {"three 1280 x 720 banners", {{1280, 720}, {1280, 720}, {1280, 720}}, 2},
      {"four pictures of the largest size",
       {{2048, 2048}, {2048, 2048}, {2048, 2048}, {2048, 2048}},
       4},
  };
  for (const auto& c : cases) {
    engine::RuntimePictures pictures;
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      ASSERT_TRUE(pictures.put("banner/" + std::to_string(i), c.sizes[i].w, c.sizes[i].h,
                               solid(c.sizes[i].w, c.sizes[i].h, 200)));
    render::PicturePage page;
    page.sync(pictures);
    EXPECT_EQ(page.divisor(), c.divisor) << c.what;
    std::vector<std::array<float, 4>> boxes;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const render::SpriteInfo* info = page.placed("banner/" + std::to_string(i));
      // This must stop the test on failure, since the pointer is read straight afterwards.
      ASSERT_NE(info, nullptr) << c.what << ": picture " << i << " is on the page";
      // The reported size stays that of the source picture even when its copy on the page is
      // shrunk, so the layout of a screen does not change with the divisor.
      EXPECT_EQ(info->pixels.x, static_cast<float>(c.sizes[i].w)) << "laid out at its own size";
      EXPECT_GE(info->uv_min.x, 0.0f);
      EXPECT_GE(info->uv_min.y, 0.0f);
      EXPECT_LE(info->uv_max.x, 1.0f) << c.what;
      EXPECT_LE(info->uv_max.y, 1.0f) << c.what;
      const float size = render::PicturePage::kSize;
      // The span in texture coordinates times the page size gives the texels really used; a 1280
      // wide banner with divisor 2 should take 640.
      EXPECT_FLOAT_EQ((info->uv_max.x - info->uv_min.x) * size,
                      static_cast<float>(render::shrunk(c.sizes[i].w, c.divisor)));
      boxes.push_back({info->uv_min.x, info->uv_min.y, info->uv_max.x, info->uv_max.y});
    }
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        // Boxes are stored as left, top, right, bottom. Two are apart when one ends before the
        // other begins on at least one axis, and touching edges count as apart.
        const bool apart = boxes[a][2] <= boxes[b][0] || boxes[b][2] <= boxes[a][0] ||
                           boxes[a][3] <= boxes[b][1] || boxes[b][3] <= boxes[a][1];
        EXPECT_TRUE(apart) << c.what << ": pictures " << a << " and " << b << " overlap";
      }
  }
}

TEST(PicturePageLayout, PicturesGrowBackToFullSizeOnceOthersLeave) {
  engine::RuntimePictures pictures;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(pictures.put("big/" + std::to_string(i), 2048, 2048, solid(2048, 2048, 90)));
  render::PicturePage page;
  page.sync(pictures);
  ASSERT_EQ(page.divisor(), 4);
  for (int i = 1; i < 4; ++i) pictures.remove("big/" + std::to_string(i));
  // The divisor is worked out again on this sync, so the one picture left goes from a quarter of
  // its size back to full.
  page.sync(pictures);
  EXPECT_EQ(page.divisor(), 1);
  EXPECT_NE(page.placed("big/0"), nullptr);
  EXPECT_EQ(page.placed("big/1"), nullptr) << "a picture that left has no place";
}

TEST(PicturePageLayout, ANewPictureThatFitsLeavesTheOthersWhereTheyAre) {
  engine::RuntimePictures pictures;
  ASSERT_TRUE(pictures.put("a", 600, 300, solid(600, 300, 10)));
  ASSERT_TRUE(pictures.put("b", 600, 300, solid(600, 300, 20)));
  render::PicturePage page;
  page.sync(pictures);
  // Copied by value, because the next sync may rewrite or drop the entry the pointer leads to, and
  // the old position is needed for the comparison.
  const render::SpriteInfo a = *page.placed("a");
  ASSERT_TRUE(pictures.put("c", 1280, 720, solid(1280, 720, 30)));
  // One picture joins and another leaves before a single sync, so "a" has to keep its place
  // through both changes at once.
  pictures.remove("b");
  page.sync(pictures);
  ASSERT_NE(page.placed("c"), nullptr);
  EXPECT_EQ(page.placed("a")->uv_min.x, a.uv_min.x);
  EXPECT_EQ(page.placed("a")->uv_min.y, a.uv_min.y);
  EXPECT_EQ(page.placed("b"), nullptr);
  EXPECT_EQ(page.divisor(), 1);
  EXPECT_EQ(page.find("c"), nullptr) << "nothing is drawn before its pixels are sent";
}

}  // namespace
