// The label font: a file that is no font is refused with its name, and lines are aligned as asked.

#include "render/pictures/label_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "render/pictures/text_cache.h"

namespace {

// The first and last columns with any ink in the rows [top, bottom).
std::pair<int, int> ink_columns(const render::LabelBitmap& b, int top, int bottom) {
  // Starting from an empty range means that rows without ink give first = width and last = -1,
  // which a caller can tell by first > last.
  int first = b.width, last = -1;
  // Coverage is stored row by row. Faint edge pixels, at 128 or below, do not count as ink, so
  // smoothing does not shift the columns found.
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.coverage[static_cast<std::size_t>(y * b.width + x)] > 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST(LabelFontFile, AFileThatIsNoFontIsRefusedByNameAndDrawsNothing) {
  render::LabelFont font;
  render::LabelBitmap label;
  EXPECT_FALSE(font.render("before", 20, 0, engine::TextAlign::Left, label)) << "nothing open";
  std::string error;
  EXPECT_FALSE(font.open("/nonexistent/font.ttf", &error));
  // The message must begin with the path that was asked for, followed by a colon and the reason.
  EXPECT_EQ(error.rfind("/nonexistent/font.ttf: ", 0), 0u) << error;
  EXPECT_FALSE(font.is_open());
  EXPECT_FALSE(font.open("/nonexistent/font.ttf", nullptr)) << "a caller may leave the error out";
  const std::string path = render::TextCache::find_font();
  if (path.empty()) GTEST_SKIP() << "no label font installed";
  // The same object that failed to open twice is used again, so a failed open must leave it fit
  // for a later one.
  ASSERT_TRUE(font.open(path, &error)) << error;
  EXPECT_TRUE(font.render("after", 20, 0, engine::TextAlign::Left, label));
  EXPECT_GT(label.width, 0);
}

TEST(LabelFontFile, AShortLineSitsLeftRightOrCentredUnderALongOne) {
  const std::string path = render::TextCache::find_font();
  if (path.empty()) GTEST_SKIP() << "no label font installed";
  render::LabelFont font;
  std::string error;
  ASSERT_TRUE(font.open(path, &error)) << error;
  // Where the short line's middle falls, in thirds of the label's width.
  const struct {
    engine::TextAlign align;
    const char* name;
    int third;
  } cases[] = {{engine::TextAlign::Left, "left", 0},
               {engine::TextAlign::Center, "centre", 1},
               {engine::TextAlign::Right, "right", 2}};
  for (const auto& c : cases) {
    render::LabelBitmap label;
    ASSERT_TRUE(font.render("I\nIIIIIIIIIIIIIIII", 40, 0, c.align, label)) << c.name;
    // Of the two lines the short one is on top, so the upper half of the bitmap holds its ink
    // without the long line's.
    const auto [first, last] = ink_columns(label, 0, label.height / 2);
    ASSERT_LE(first, last) << c.name << ": the short line has ink";
    // Integer division gives the third. In a label 300 wide, ink in columns 140 to 159 has its
    // middle at 149, and 149 * 3 / 300 is 1, the centre. A middle at 4 gives 0 and one at 295
    // gives 2.
    EXPECT_EQ((first + last) / 2 * 3 / label.width, c.third) << c.name;
  }
  render::LabelBitmap outlined, plain;
  // The third argument is the outline's width; text and size are the same in both calls, so only
  // the outline can make the difference.
  ASSERT_TRUE(font.render("Bite", 30, 3, engine::TextAlign::Left, outlined));
  ASSERT_TRUE(font.render("Bite", 30, 0, engine::TextAlign::Left, plain));
  EXPECT_GT(outlined.width, plain.width) << "an outline widens the label";
}

}  // namespace
