// Pictures made at run time: kept by name, refused when their pixels do not fit their size, and the
// oldest dropped once they hold more than the cap.

#include "engine/ui/runtime_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::RuntimePictures;

std::vector<std::uint8_t> pixels(int width, int height, std::uint8_t value = 7) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, value);
}

TEST(RuntimePictures, APictureIsKeptOnlyWhenItsPixelsFitItsSize) {
  const struct {
    int width, height;
    std::size_t bytes;
    bool kept;
  } cases[] = {
      {2, 3, 24, true}, {2, 3, 23, false}, {2, 3, 25, false},
      {0, 3, 0, false}, {2, 0, 0, false},  {-1, -1, 4, false},
  };
  for (const auto& c : cases) {
    RuntimePictures pictures;
    EXPECT_EQ(pictures.put("p", c.width, c.height, std::vector<std::uint8_t>(c.bytes)), c.kept)
        << c.width << "x" << c.height << " in " << c.bytes << " bytes";
    EXPECT_EQ(pictures.has("p"), c.kept);
    EXPECT_EQ(pictures.generation(), c.kept ? 1u : 0u) << "a refused picture changes nothing";
  }
}

TEST(RuntimePictures, ANameHoldsOnePictureAndRemovingForgetsIt) {
  RuntimePictures pictures;
  ASSERT_TRUE(pictures.put("banner", 2, 2, pixels(2, 2, 1)));
  ASSERT_TRUE(pictures.put("other", 1, 1, pixels(1, 1)));
  ASSERT_TRUE(pictures.put("banner", 3, 1, pixels(3, 1, 9)));
  ASSERT_EQ(pictures.all().size(), 2u);
  EXPECT_EQ(pictures.bytes(), 16u) << "the replaced picture's bytes are given back";
  const RuntimePictures::Picture* banner = pictures.find("banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->width, 3);
  EXPECT_EQ(banner->rgba[0], 9);
  EXPECT_EQ(pictures.find("nothing"), nullptr);
  const auto before = pictures.generation();
  pictures.remove("nothing");
  EXPECT_EQ(pictures.generation(), before);
  pictures.remove("banner");
  EXPECT_GT(pictures.generation(), before);
  EXPECT_FALSE(pictures.has("banner"));
  EXPECT_TRUE(pictures.has("other"));
  EXPECT_EQ(pictures.bytes(), 4u);
}

TEST(RuntimePictures, PastTheCapTheOldestGoFirst) {
  // Square pictures of a quarter of the cap each, less a little.
  const int side = 2048 - 1;
  const std::size_t each = static_cast<std::size_t>(side) * side * 4;
  ASSERT_LT(4 * each, RuntimePictures::kByteCap);
  ASSERT_GT(5 * each, RuntimePictures::kByteCap);
  RuntimePictures pictures;
  for (const char* name : {"a", "b", "c", "d"})
    ASSERT_TRUE(pictures.put(name, side, side, pixels(side, side)));
  EXPECT_EQ(pictures.all().size(), 4u) << "up to the cap, all are kept";
  ASSERT_TRUE(pictures.put("e", side, side, pixels(side, side)));
  EXPECT_FALSE(pictures.has("a"));
  for (const char* name : {"b", "c", "d", "e"}) EXPECT_TRUE(pictures.has(name)) << name;
  EXPECT_EQ(pictures.bytes(), 4 * each);
  // One picture larger than the cap on its own is refused, and drops nothing.
  const int huge = 4097;
  EXPECT_FALSE(pictures.put("huge", huge, huge, pixels(huge, huge)));
  EXPECT_EQ(pictures.all().size(), 4u);
  // One of exactly the cap is kept, alone.
  ASSERT_TRUE(pictures.put("full", 4096, 4096, pixels(4096, 4096)));
  ASSERT_EQ(pictures.all().size(), 1u);
  EXPECT_TRUE(pictures.has("full"));
  EXPECT_EQ(pictures.bytes(), RuntimePictures::kByteCap);
}

}  // namespace
