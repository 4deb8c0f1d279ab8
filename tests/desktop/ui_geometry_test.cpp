/*
 * Checks the triangles made for interface images without drawing them. Most tests have emit_image
 * fill a UiMesh for a known rect, then compare its area, vertex count or outermost vertices with
 * values worked out by hand. The radial fan and the aspect fit are called directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/ui/ui_geometry.h"

namespace {

using engine::Rect;
using engine::Vec2;
using render::UiMesh;

// Reads the vertices in threes and adds up half the cross product of two edges. The absolute value
// makes the winding irrelevant. Overlapping triangles are counted twice, so an overlap shows up as
// too much area and a gap as too little. The triangle (0,0), (10,0), (10,20) gives 100.
float area(const UiMesh& mesh) {
  float total = 0.0f;
  const auto& v = mesh.vertices();
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vec2 a{v[i].x, v[i].y}, b{v[i + 1].x, v[i + 1].y}, c{v[i + 2].x, v[i + 2].y};
    total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return total;
}

// Covers the whole texture, so a uv reads directly as a fraction of the picture.
render::SpriteInfo plain_sprite() {
  render::SpriteInfo s;
  s.uv_min = {0.0f, 0.0f};
  s.uv_max = {1.0f, 1.0f};
  s.pixels = {128.0f, 128.0f};
  return s;
}

struct FillCase {
  engine::FillMethod method;
  // May lie above 1: the last case passes 1.5 and expects the same full rect as 1.
  float amount;
  float expected_area_fraction;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CoversTheFilledShareOfItsRect) {
  const FillCase c = GetParam();
  UiMesh mesh;
  render::ImageLook look;
  look.fill = c.method;
  look.fill_amount = c.amount;
  const Rect r{{10, 20}, {210, 120}};  // 200 x 100: the radial sweep crosses unequal sides
  render::emit_image(mesh, r, plain_sprite(), look);
  // For the radial quarter, the swept part is the top right 100 x 50 of the 200 x 100 rect: 5000 /
  // 20000 = 0.25.
  EXPECT_NEAR(area(mesh) / (200.0f * 100.0f), c.expected_area_fraction, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Fills, ImageFill,
                         ::testing::Values(FillCase{engine::FillMethod::None, 0.3f,
                                                    1.0f},  // no fill method: whole picture
                                           FillCase{engine::FillMethod::Horizontal, 0.25f, 0.25f},
                                           FillCase{engine::FillMethod::Vertical, 0.6f, 0.6f},
                                           FillCase{engine::FillMethod::Horizontal, 0.0f, 0.0f},
                                           FillCase{engine::FillMethod::Radial, 0.0f, 0.0f},
                                           FillCase{engine::FillMethod::Radial, 0.25f,
                                                    0.25f},  // corner to corner: a quarter
                                           FillCase{engine::FillMethod::Radial, 0.5f, 0.5f},
                                           FillCase{engine::FillMethod::Radial, 1.0f, 1.0f},
                                           FillCase{engine::FillMethod::Radial, 1.5f, 1.0f}));

TEST(ImageGeometry, HorizontalFillKeepsTheLeftOfThePictureAndItsUv) {
  UiMesh mesh;
  render::ImageLook look;
  look.fill = engine::FillMethod::Horizontal;
  look.fill_amount = 0.5f;
  render::emit_image(mesh, Rect{{0, 0}, {100, 10}}, plain_sprite(), look);
  float max_x = 0.0f, max_u = 0.0f;
  for (const auto& v : mesh.vertices()) {
    max_x = std::max(max_x, v.x);
    max_u = std::max(max_u, v.u);
  }
  EXPECT_FLOAT_EQ(max_x, 50.0f);
  // The uv stops at half along with the x, so the picture is cut off rather than squeezed into the
  // smaller space.
  EXPECT_FLOAT_EQ(max_u, 0.5f);
}

TEST(ImageGeometry, RadialFillSweepsClockwiseFromTheTop) {
  const Rect r{{0, 0}, {100, 100}};
  const auto fan = render::radial_fan(r, 0.25f);
  ASSERT_GE(fan.size(), 3u);
  // The fan starts with the centre; the points after it follow the rim in sweep order.
  EXPECT_EQ(fan.front(), Vec2(50, 50));
  EXPECT_NEAR(fan[1].x, 50.0f, 1e-3f);  // starts straight up (y down on screen)
  EXPECT_NEAR(fan[1].y, 0.0f, 1e-3f);
  EXPECT_NEAR(fan.back().x, 100.0f, 1e-3f);  // a quarter turn later: the right edge
  EXPECT_NEAR(fan.back().y, 50.0f, 1e-3f);
}

TEST(ImageGeometry, NineSliceCornersKeepTheirSizeAndShrinkOnlyWhenTheRectIsSmaller) {
  render::SpriteInfo s = plain_sprite();
  for (float& b : s.border) b = 40.0f;
  render::ImageLook look;
  look.border_scale = 0.5f;  // 20 screen pixels of corner
  UiMesh wide;
  render::emit_image(wide, Rect{{0, 0}, {300, 80}}, s, look);
  // Nine pieces of two triangles, three vertices each.
  EXPECT_EQ(wide.vertices().size(), 9u * 6u);
  EXPECT_NEAR(area(wide), 300.0f * 80.0f, 1e-2f);
  // The top-left piece spans exactly the corner.
  EXPECT_FLOAT_EQ(wide.vertices()[2].x, 20.0f);
  // Vertex 2 is taken as the first piece's far corner, so this check depends on the order in which
  // pieces and vertices are emitted.
  EXPECT_FLOAT_EQ(wide.vertices()[2].y, 20.0f);
  UiMesh small;
  render::emit_image(small, Rect{{0, 0}, {30, 30}}, s, look);
  // Corners of 15: they meet in the middle, no middle pieces, nothing overlaps.
  EXPECT_EQ(small.vertices().size(), 4u * 6u);
  // Two corners of 20 need 40 but the rect has 30, so each shrinks to 15, and four of 15 x 15 make
  // 900.
  EXPECT_NEAR(area(small), 900.0f, 1e-2f);
}

TEST(ImageGeometry, AnyOneBorderSlicesThePictureAndNoneDrawsItWhole) {
  render::ImageLook look;
  UiMesh whole;
  render::emit_image(whole, Rect{{0, 0}, {300, 80}}, plain_sprite(), look);
  EXPECT_EQ(whole.vertices().size(), 6u) << "a sprite is unsliced unless it says otherwise";
  for (int side = 0; side < 4; ++side) {
    render::SpriteInfo s = plain_sprite();
    s.border[side] = 10.0f;
    UiMesh sliced;
    render::emit_image(sliced, Rect{{0, 0}, {300, 80}}, s, look);
    EXPECT_GT(sliced.vertices().size(), 6u) << "border " << side;
    // The full area shows that the pieces still tile the rect with a border on one side only.
    EXPECT_NEAR(area(sliced), 300.0f * 80.0f, 1e-2f) << "border " << side;
  }
}

TEST(ImageGeometry, PreservedAspectCentresThePictureInItsRect) {
  // The height limits the scale: 100 / 64 makes the square 100 x 100. The 100 left over in width
  // is split into 50 on either side.
  const Rect fitted = render::fit_aspect(Rect{{0, 0}, {200, 100}}, Vec2(64, 64));
  EXPECT_EQ(fitted.min, Vec2(50, 0));
  EXPECT_EQ(fitted.max, Vec2(150, 100));
}

}  // namespace
