// Pictures made at run time (downloaded banners) drawn by the interface pass beside sprites and
// text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/runtime_pictures.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "offscreen_gl.h"
#include "render/pictures/picture_page.h"

namespace {

// The canvas reference of 320 x 180 equals the fixture's window size, so an element centred at
// (80, 90) is read back at pixel (80, 90).
class RuntimePictureRender : public offscreen_gl::Fixture {
 protected:
  void SetUp() override {
    offscreen_gl::Fixture::SetUp();
    // GTEST_SKIP in the base SetUp returns only from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    world.create_node("camera").add_component<engine::Camera>().background = {0, 0, 0, 1};
    canvas = &world.create_node("Canvas");
    canvas->add_component<engine::Canvas>().reference = {320, 180};
  }
  engine::Node& element(const char* name, engine::Vec2 centre, engine::Vec2 size) {
    engine::Node& n = world.create_node(name, canvas);
    n.add_component<engine::UiRect>().at({0, 0}, centre, size);
    return n;
  }
  // A w x h picture of one colour.
  static std::vector<std::uint8_t> solid(int w, int h, std::uint8_t r, std::uint8_t g,
                                         std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = 255;
    }
    return px;
  }
  engine::Node* canvas = nullptr;
};

TEST_F(RuntimePictureRender,
       APictureShowsUnderItsNameInTheSameCallAsTextAndChangesWithTheRegistry) {
  ASSERT_TRUE(world.pictures().put("banner/1", 8, 4, solid(8, 4, 0, 0, 255)));
  // The image refers to the picture only by its registered name. The 8 x 4 picture is stretched to
  // 80 x 40, which leaves the pixel read at its centre far from any edge.
  element("picture", {80, 90}, {80, 40}).add_component<engine::Image>().sprite.name = "banner/1";
  auto& text = element("label", {240, 90}, {140, 60}).add_component<engine::Text>();
  text.text = "MMMM";
  text.font_size = 48;
  text.color = {1, 1, 1, 1};
  auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  EXPECT_GT(p.at(80, 90)[2], 250);
  EXPECT_LT(p.at(80, 90)[0], 5);
  int lit = 0;
  // The label is 140 wide around x = 240, so the scan runs along its middle row from 170 to 310.
  // Red tells text from background, as the letters are white and the background is black.
  for (int x = 170; x < 310; ++x) lit += p.at(x, 90)[0] > 200 ? 1 : 0;
  EXPECT_GT(lit, 4) << "the label still draws from its own texture";
  EXPECT_EQ(renderer().last_frame().draw_calls, 2) << "clear and one interface call";

  // Name and size are the same as before and only the bytes differ, so the change cannot be
  // noticed from either of those.
  ASSERT_TRUE(world.pictures().put("banner/1", 8, 4, solid(8, 4, 255, 0, 0)));
  p = draw();
  EXPECT_GT(p.at(80, 90)[0], 250) << "a replaced picture is uploaded again";
  EXPECT_LT(p.at(80, 90)[2], 5);
}

// Three 1280 x 720 banners do not fit the page whole: the third one lays the page out afresh at
// half size, on a second texture filled a band a frame while the first two are still drawn from
// the first, and all three show once it is complete.
TEST_F(RuntimePictureRender, ThreeFullHdBannersAreEachDrawnInTheirOwnColour) {
  const std::uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const auto shows = [&](const offscreen_gl::Pixels& p, int i) {
    const auto* px = p.at(50 + 110 * i, 90);
    for (int k = 0; k < 3; ++k)
      if (std::abs(px[k] - colours[i][k]) > 5) return false;
    return true;
  };
  for (int i = 0; i < 3; ++i) {
    const std::string name = "banner/" + std::to_string(i);
    element(name.c_str(), {50.0f + 110.0f * i, 90}, {90, 50})
        .add_component<engine::Image>()
        .sprite.name = name;
  }
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(
        world.pictures().put("banner/" + std::to_string(i), 1280, 720,
                             solid(1280, 720, colours[i][0], colours[i][1], colours[i][2])));
  // 1280 x 720 is 1.8 bands: the second banner shows in the fourth frame.
  int frames = 0;
  for (offscreen_gl::Pixels p = draw(); !(shows(p, 0) && shows(p, 1)) && frames < 20; p = draw())
    ++frames;
  EXPECT_EQ(frames, 3) << "frames before both banners show";
  EXPECT_EQ(renderer().ui().pictures().divisor(), 1);

  ASSERT_TRUE(world.pictures().put("banner/2", 1280, 720,
                                   solid(1280, 720, colours[2][0], colours[2][1], colours[2][2])));
  frames = 0;
  for (offscreen_gl::Pixels p = draw(); !shows(p, 2) && frames < 20; p = draw()) {
    ++frames;
    EXPECT_EQ(gl_error, GL_NO_ERROR);
    EXPECT_TRUE(shows(p, 0) && shows(p, 1))
        << "the first two banners are drawn at frame " << frames;
  }
  EXPECT_EQ(renderer().ui().pictures().divisor(), 2);
  // Three half-size banners (3 x 1280 x 720 pixels read) take six bands.
  EXPECT_EQ(frames, 5) << "frames before the third banner shows";
  const auto p = draw();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shows(p, i)) << "banner " << i;
}

// A picture of the largest size is sent a band of rows a frame, never all at once.
TEST_F(RuntimePictureRender, ABigBannerReachesThePageABandAFrame) {
  element("small", {60, 90}, {60, 40}).add_component<engine::Image>().sprite.name = "small";
  element("big", {220, 90}, {80, 80}).add_component<engine::Image>().sprite.name = "big";
  ASSERT_TRUE(world.pictures().put("small", 8, 4, solid(8, 4, 0, 255, 0)));
  EXPECT_GT(draw().at(60, 90)[1], 250) << "a small picture shows in the frame it arrives";
  ASSERT_TRUE(world.pictures().put("big", 2048, 2048, solid(2048, 2048, 0, 0, 255)));
  int frames = 0;
  for (offscreen_gl::Pixels p = draw(); p.at(220, 90)[2] < 250 && frames < 40; p = draw()) {
    ++frames;
    EXPECT_GT(p.at(60, 90)[1], 250) << "the small picture stays drawn";
    EXPECT_LT(p.at(220, 90)[0], 5) << "a picture on its way draws nothing, not a white box";
  }
  const std::size_t bands = (std::size_t{2048} * 2048 + render::PicturePage::kPixelsPerFrame - 1) /
                            render::PicturePage::kPixelsPerFrame;
  // Its rows, and the clear rows framing it, in bands of the budget.
  EXPECT_GE(frames + 1, static_cast<int>(bands)) << "frames until the big picture shows";
  EXPECT_LE(frames + 1, static_cast<int>(bands) + 1) << "frames until the big picture shows";
}

TEST_F(RuntimePictureRender, ASeeThroughPictureLetsTheBackgroundThroughByItsOwnAlpha) {
  // White replaces the black set in SetUp, so that the background shows in green and blue, which
  // the red pictures lack.
  world.main_camera()->background = {1, 1, 1, 1};
  const std::uint8_t alphas[] = {0, 64, 128, 255};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "banner/" + std::to_string(i);
    std::vector<std::uint8_t> px = solid(8, 4, 255, 0, 0);
    // Starts at byte 3 and steps by 4, so only alpha changes. Red stays 255 even at alpha 0: the
    // colours are not multiplied by alpha beforehand.
    for (std::size_t k = 3; k < px.size(); k += 4) px[k] = alphas[i];
    ASSERT_TRUE(world.pictures().put(name, 8, 4, px));
    element(name.c_str(), {40.0f + 80.0f * i, 90}, {60, 40})
        .add_component<engine::Image>()
        .sprite.name = name;
  }
  const auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  for (int i = 0; i < 4; ++i) {
    const auto* px = p.at(40 + 80 * i, 90);
    EXPECT_GT(px[0], 248) << "alpha " << int(alphas[i]);
    // Red over white keeps red full at every alpha, while green and blue keep the background's
    // share: alpha 64 leaves 255 - 64 = 191, and alpha 255 leaves 0.
    EXPECT_NEAR(px[1], 255 - alphas[i], 6) << "alpha " << int(alphas[i]);
    EXPECT_NEAR(px[2], 255 - alphas[i], 6) << "alpha " << int(alphas[i]);
  }
}

}  // namespace
