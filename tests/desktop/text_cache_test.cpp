// The label cache: texts cut before they are shaped, and labels that cannot be drawn remembered
// so a text from outside costs one try, not one per frame.

#include "render/pictures/text_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "offscreen_gl.h"

namespace {

TEST(CutText, ATextLongerThanItsLimitEndsAtAWholeCharacterFollowedByDots) {
  struct Case {
    std::string text;
    std::size_t longest;
    std::string cut;
  };
  const std::string e_acute = "\xC3\xA9";  // two bytes
  const Case cases[] = {
      {"", 4, ""},
      {"abcd", 4, "abcd"},
      {"abcde", 4, "abcd..."},
      {"ab" + e_acute, 4, "ab" + e_acute},
      {"abc" + e_acute, 4, "abc..."},  // the cut would fall inside the character
      {"ab" + e_acute + "x", 4, "ab" + e_acute + "..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::cut_text(c.text, c.longest), c.cut) << c.text << " within " << c.longest;
}

class TextCacheDrawn : public offscreen_gl::Fixture {};

TEST_F(TextCacheDrawn, ALabelTooBigForThePageIsTriedOnceAndATextPastTheLimitIsShapedCut) {
  render::TextCache cache;
  std::string error;
  ASSERT_TRUE(cache.init(&error)) << error;
  cache.begin_frame();

  // Wider than the page at any size worth drawing: never drawn, and remembered as such.
  const std::string wide(800, 'W');
  for (int frame = 0; frame < 3; ++frame) {
    cache.begin_frame();
    EXPECT_EQ(cache.get(wide, 200, 0, engine::TextAlign::Left), nullptr);
  }
  EXPECT_EQ(cache.unusable(), 1u);
  EXPECT_EQ(cache.shaped(), 1u) << "shaped once, not once a frame";
  EXPECT_EQ(cache.entries(), 0u);

  // A text of a megabyte draws as its first kLongestText bytes: the same label as the cut text.
  std::string huge;
  while (huge.size() < (1u << 20)) huge += "iiiiiiii\n";
  const render::TextEntry* cut = cache.get(huge, 8, 0, engine::TextAlign::Left);
  const render::TextEntry* same = cache.get(huge.substr(0, render::TextCache::kLongestText) + "...",
                                            8, 0, engine::TextAlign::Left);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut, same);
  EXPECT_EQ(cache.entries(), 1u);

  // An ordinary label is drawn and is not among the unusable ones.
  EXPECT_NE(cache.get("Level : 1", 30, 0, engine::TextAlign::Left), nullptr);
  EXPECT_EQ(cache.unusable(), 1u);
}

TEST_F(TextCacheDrawn, AFullPageStartsOverNextFrameAndTheLabelThatDidNotFitThenDraws) {
  render::TextCache cache;
  std::string error;
  ASSERT_TRUE(cache.init(&error)) << error;
  cache.begin_frame();
  const auto left = engine::TextAlign::Left;
  std::size_t made = 0;
  std::string refused;
  for (int i = 0; i < 200 && refused.empty(); ++i) {
    const std::string text = "Label " + std::to_string(i);
    if (cache.get(text, 200, 0, left))
      ++made;
    else
      refused = text;
  }
  ASSERT_FALSE(refused.empty()) << "two hundred large labels never filled the page";
  EXPECT_EQ(cache.entries(), made);
  EXPECT_NE(cache.get("Label 0", 200, 0, left), nullptr) << "what is on the page still draws";
  EXPECT_EQ(cache.get("x", 20, 0, left), nullptr) << "nothing new goes on a full page";
  EXPECT_EQ(cache.unusable(), 0u) << "a label that did not fit may be drawn later";
  cache.begin_frame();
  EXPECT_EQ(cache.entries(), 0u);
  EXPECT_NE(cache.get(refused, 200, 0, left), nullptr);
  EXPECT_EQ(cache.entries(), 1u);
  cache.begin_frame();
  EXPECT_EQ(cache.entries(), 1u) << "a page that is not full is kept";
}

}  // namespace
