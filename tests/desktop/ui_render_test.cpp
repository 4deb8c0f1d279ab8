/*
 * Builds a small scene for each test, draws it offscreen and judges the result by the colour of
 * single pixels. The fixture adds a camera and a canvas to the world, and its two helpers hang
 * rects and images under that canvas. The canvas reference is 320 x 180, and the tests read pixels
 * at the same coordinates at which they place elements. Where a look depends on state, such as a
 * held button or a slider's value, the test changes the state and draws again.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "offscreen_gl.h"
#include "render/pictures/sprite_painter.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::Vec4;

// A folder with one PNG sprite, "stripe": 4 x 2 pixels of pure green.
std::string make_sprite_folder() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("desktop_sprites_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ABGR8888);
  // SDL_MapRGBA packs the colour for the surface's own format, so the byte order needs no care
  // here.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  IMG_SavePNG(s, (dir / "stripe.png").string().c_str());
  SDL_FreeSurface(s);
  // Has the right extension but no image data, so decoding fails. The temporary stream closes at
  // the end of the statement, leaving the file complete on disk.
  std::ofstream(dir / "broken.png") << "not a picture";
  return dir.string();
}

class UiRender : public offscreen_gl::Fixture {
 protected:
  std::string sprite_folder() const override {
    // A static, so the folder is written on the first call and shared by later tests in the same
    // process.
    static const std::string folder = make_sprite_folder();
    return folder;
  }
  void SetUp() override {
    offscreen_gl::Fixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before anything is built.
    if (IsSkipped()) return;
    Node& cam = world.create_node("camera");
    // Opaque black, so that pixels nothing was drawn on read as zero and half-transparent colours
    // come out at half strength.
    cam.add_component<engine::Camera>().background = {0, 0, 0, 1};
    canvas = &world.create_node("Canvas");
    canvas->add_component<engine::Canvas>().reference = {320, 180};
  }
  // Takes the centre of the element, not its corner: centre 40 with size 40 covers 20 to 60.
  Node& element(const std::string& name, Vec2 centre, Vec2 size) {
    Node& n = world.create_node(name, canvas);
    n.add_component<engine::UiRect>().at({0, 0}, centre, size);
    return n;
  }
  engine::Image& image(Node& n, const std::string& sprite, Vec4 colour) {
    auto& img = n.add_component<engine::Image>();
    img.sprite.name = sprite;
    img.color = colour;
    return img;
  }
  // Set in SetUp and owned by the world; it stays null when the test is skipped.
  Node* canvas = nullptr;
};

TEST_F(UiRender, ImagesShowTheirSpriteTintedAndPlainRectanglesWithout) {
  image(element("plain", {40, 40}, {40, 40}), "", {1, 0, 0, 1});
  image(element("png", {120, 40}, {40, 40}), "stripe", {1, 1, 1, 1});
  image(element("tinted", {200, 40}, {40, 40}), "stripe", {1, 1, 1, 0.5f});
  const auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  EXPECT_GT(p.at(40, 40)[0], 250);
  EXPECT_GT(p.at(120, 40)[1], 250);
  EXPECT_LT(p.at(120, 40)[0], 5);
  // Full green at half alpha over black: 255 * 0.5 is about 128.
  EXPECT_NEAR(p.at(200, 40)[1], 128, 3);
  // The three images share a single call although they differ in sprite and colour.
  EXPECT_EQ(renderer().last_frame().draw_calls, 2) << "clear and one interface call";
}

TEST_F(UiRender, AMissingSpriteDrawsAPlainTintedRectangleAndIsLoggedOnce) {
  engine::LogCapture log;
  image(element("a", {60, 60}, {40, 40}), "no_such_sprite", {0, 0, 1, 1});
  image(element("b", {160, 60}, {40, 40}), "no_such_sprite", {0, 0, 1, 1});
  const auto p = draw();
  // Two elements over two frames give the missing sprite four chances to be logged; one message is
  // expected.
  draw();
  EXPECT_GT(p.at(60, 60)[2], 250);
  EXPECT_GT(p.at(160, 60)[2], 250);
  EXPECT_EQ(log.count("sprite not found: no_such_sprite (drawn as a plain rectangle)"), 1u);
}

TEST_F(UiRender, EveryPaintedSpriteIsInTheAtlasAndAnUnreadablePngIsLeftOut) {
  for (const std::string& name : render::painted_sprite_names())
    EXPECT_TRUE(renderer().ui().sprites().has(name)) << name;
  EXPECT_TRUE(renderer().ui().sprites().has("stripe"));
  EXPECT_FALSE(renderer().ui().sprites().has("broken"));
}

TEST_F(UiRender, ButtonsLookPressedWhileHeldAndGreyWhenNotInteractable) {
  Node& b = element("button", {160, 90}, {100, 60});
  image(b, "", {1, 1, 1, 1});
  auto& button = b.add_component<engine::Button>();
  const int rest = draw().at(160, 90)[0];
  world.input().push({160, 90}, true);
  // A frame has to run after the push for the button to take in the press before it is drawn.
  world.run_frames(1);
  const int held = draw().at(160, 90)[0];
  // Lets go before the button is disabled, so that the grey look is measured without the pressed
  // one.
  world.input().push({160, 90}, false);
  world.run_frames(1);
  button.interactable = false;
  const int disabled = draw().at(160, 90)[0];
  EXPECT_GT(rest, 250);
  // The held button should read about 204 and the disabled one about 107, so with a tolerance of 4
  // the three states cannot be confused.
  EXPECT_NEAR(held, 255 * 0.8, 4);
  EXPECT_NEAR(disabled, 255 * 0.6 * 0.7, 4);
}

TEST_F(UiRender, ASliderFillsInProportionToItsValue) {
  Node& bar = element("bar", {160, 90}, {200, 30});
  auto& slider = bar.add_component<engine::Slider>();
  // A bar that cannot be dragged has no knob, which would otherwise interrupt the run of red
  // pixels.
  slider.interactable = false;
  slider.max = 8.0f;
  slider.set_value_without_notify(2.0f);
  image(bar, "", {1, 0, 0, 1});
  const auto quarter = draw();
  slider.set_value_without_notify(6.0f);
  const auto three_quarters = draw();
  // Counts the strongly red pixels along the bar's middle row; the limit on green keeps white out.
  auto red_run = [](const offscreen_gl::Pixels& p) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) n += p.at(x, 90)[0] > 150 && p.at(x, 90)[1] < 80;
    return n;
  };
  // Values 2 and 6 of 8 are a quarter and three quarters. The run is compared with 190 pixels, so
  // a quarter is about 47, and 38 to 57 pass.
  EXPECT_NEAR(red_run(quarter) / 190.0, 0.25, 0.05);
  EXPECT_NEAR(red_run(three_quarters) / 190.0, 0.75, 0.05);
}

TEST_F(UiRender, ASliderFillsWithItsImagesSpriteOrPlainRedAndShowsAKnobWhenDraggable) {
  // Three bars at half: no image (the game's red), an image of the green sprite, and an empty
  // range; the middle one may be dragged.
  Node& bare = element("bare", {160, 30}, {200, 20});
  auto& plain = bare.add_component<engine::Slider>();
  plain.interactable = false;
  plain.set_value_without_notify(0.5f);
  Node& green = element("green", {160, 90}, {200, 20});
  auto& draggable = green.add_component<engine::Slider>();
  draggable.set_value_without_notify(0.5f);
  image(green, "stripe", {1, 1, 1, 1});
  Node& empty = element("empty", {160, 150}, {200, 20});
  auto& none = empty.add_component<engine::Slider>();
  none.interactable = false;
  // With min equal to max, the value's share of the range would be 0 / 0; the bar is expected to
  // stay empty.
  none.min = none.max = 3.0f;
  none.set_value_without_notify(3.0f);
  image(empty, "", {0, 0, 1, 1});
  const auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  const std::uint8_t* red = p.at(100, 30);
  EXPECT_GT(red[0], 150);
  EXPECT_LT(red[1], 80);
  // The bars span x 60 to 260, so at half value 100 lies inside the fill and 160 is exactly where
  // the fill ends and the knob sits.
  const std::uint8_t* fill = p.at(100, 90);
  EXPECT_GT(fill[1], 150);
  EXPECT_LT(fill[0], 80) << "the fill takes the image's sprite";
  const std::uint8_t* knob = p.at(160, 90);
  EXPECT_GT(knob[0], 230);
  EXPECT_GT(knob[1], 230);
  EXPECT_GT(knob[2], 230) << "a white knob at the value";
  EXPECT_LT(p.at(160, 30)[1], 80) << "no knob on a bar that cannot be dragged";
  for (const int x : {80, 160, 240})
    EXPECT_LT(p.at(x, 150)[2], 80) << "an empty range fills nothing";
}

TEST_F(UiRender, AnEmptySlidersTrackShadesWhatIsBehindIt) {
  // The track darkens what is behind it, which would not show on the fixture's black.
  world.find_active("camera")->get_component<engine::Camera>()->background = {1, 1, 1, 1};
  Node& bar = element("bar", {160, 90}, {200, 30});
  auto& slider = bar.add_component<engine::Slider>();
  slider.interactable = false;
  slider.set_value_without_notify(0.0f);
  const auto p = draw();
  EXPECT_NEAR(p.at(160, 90)[1], 255 * 0.65, 6) << "the track, a third black";
  EXPECT_GT(p.at(160, 130)[1], 250) << "outside the bar";
  // Its ends are rounded to its height: a few pixels in from the corner, half shaded.
  EXPECT_GT(p.at(60, 75)[1], 250) << "the very corner is cut off";
  // The bar's corner is (60, 75). With a radius of half the height, 15, the rounding is centred on
  // (75, 90). The middle of this pixel is about 14.85 away, just at the rim, so its value falls
  // between the track's 166 and the white's 255.
  EXPECT_GT(p.at(64, 79)[1], 175);
  EXPECT_LT(p.at(64, 79)[1], 215);
}

TEST_F(UiRender, LabelsAreRenderedOncePerStringAndSizeAndShrinkToFitTheirRect) {
  Node& n = element("label", {160, 90}, {300, 60});
  auto& text = n.add_component<engine::Text>();
  text.text = "Level : 1";
  text.font_size = 30;
  auto p = draw();
  draw();
  // The second draw finds the label already made, so there is still one entry.
  EXPECT_EQ(renderer().ui().text().entries(), 1u);
  int lit = 0;
  for (int x = 0; x < p.width; ++x) lit += p.at(x, 90)[0] > 128;
  EXPECT_GT(lit, 10);
  text.font_size = 60;
  draw();
  // The new size makes a second label, while the one at 30 stays in the cache.
  EXPECT_EQ(renderer().ui().text().entries(), 2u);
  // Far too long for its rect: set smaller so it stays inside.
  text.text = "A label much too long for a rect of three hundred";
  p = draw();
  int leftmost = p.width, rightmost = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)[0] > 128) {
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
  // The rect is 300 wide about 160, so it runs from 10 to 310; one pixel of slack is allowed on
  // either side.
  EXPECT_GE(leftmost, 9);
  EXPECT_LE(rightmost, 311);
}

TEST_F(UiRender, TheIndicatorBoxesATargetOnScreenAndPointsAtOneOffScreen) {
  Node& overlay = element("overlay", {160, 90}, {320, 180});
  overlay.add_component<engine::IndicatorOverlay>().color = {1, 0, 0, 1};
  Node& target = world.create_node("TargetHuman");
  target.set_position({0, 0, 5});  // straight ahead of the camera
  auto& marker = target.add_component<engine::TargetMarker>();
  // Gives the mean position of the red pixels, or -1 when there are none, which the last check
  // uses to show that nothing was drawn. A box outline averages out to its middle, so the same
  // measure serves for box and arrow.
  auto red_centroid = [](const offscreen_gl::Pixels& p) {
    Vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y)[0] > 150 && p.at(x, y)[1] < 80) {
          sum += Vec2(x, y);
          ++n;
        }
    return n ? sum / static_cast<float>(n) : Vec2(-1.0f);
  };
  EXPECT_NEAR(red_centroid(draw()).x, 160.0f, 3.0f);
  target.set_position({20, 0, 5});  // far to the right: an arrow at the right edge
  EXPECT_GT(red_centroid(draw()).x, 260.0f);
  // For a point behind the camera, a plain perspective divide swaps left and right, so this would
  // fail if the swap were not undone.
  target.set_position({-3, 0, -5});  // behind and to the left: the arrow is on the left
  EXPECT_LT(red_centroid(draw()).x, 60.0f);
  marker.set_enabled(false);
  EXPECT_EQ(red_centroid(draw()).x, -1.0f);
}

}  // namespace

namespace {

// An arrow (not a box) points to a target outside the overlay's frame, from the frame's edge.
TEST_F(UiRender, ATargetOffToTheSideGetsAnArrowAtTheFramesEdge) {
  Node& frame = world.create_node("Indicators", canvas);
  engine::UiRect& r = frame.add_component<engine::UiRect>().stretch();
  r.size.y = -60.0f;  // 40 left out above, 20 below
  // Taking 60 off the height of 180 leaves 120, with 30 free at both ends. Moving it down by 10
  // puts the frame at y 40 to 160.
  r.position.y = 10.0f;
  auto& overlay = frame.add_component<engine::IndicatorOverlay>();
  overlay.color = {0, 1, 0, 1};
  overlay.arrow_size = 40.0f;
  overlay.edge_margin = 24.0f;
  Node& target = world.create_node("target");
  target.set_position({100.0f, 0.0f, 10.0f});
  target.add_component<engine::TargetMarker>();
  world.run_frames(1);
  // Asks for the placement directly, so the test can sample the arrow where it was really put
  // instead of assuming a position.
  const std::vector<engine::Indicator> marks = engine::place_indicators(world, overlay, 1.0f);
  ASSERT_EQ(marks.size(), 1u);
  // Checked before drawing, because the sample point below follows the arrow's direction.
  ASSERT_TRUE(marks[0].arrow);
  const auto p = draw();
  // Halfway out along the arrow lies its head or its shaft; a box there would be see-through.
  const Vec2 on_arrow = marks[0].at + marks[0].dir * marks[0].size * 0.25f;
  EXPECT_GT(p.at(static_cast<int>(on_arrow.x), static_cast<int>(on_arrow.y))[1], 200);
  EXPECT_LT(p.at(static_cast<int>(on_arrow.x), static_cast<int>(on_arrow.y))[0], 50);
}

}  // namespace
