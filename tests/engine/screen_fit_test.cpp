// Interfaces on screens of any shape: the expanding canvas keeps the whole reference in view,
// rects anchor to the safe area or the whole canvas, press areas grow by their padding, and the
// target arrows keep inside their overlay's frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/input.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/ui_rect.h"

namespace {

using engine::Canvas;
using engine::CanvasScale;
using engine::Node;
using engine::Rect;
using engine::UiFrame;
using engine::UiRect;
using engine::Vec2;
using engine::Vec3;
using engine::World;

void expect_rect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f) << what;
}

struct ExpandCase {
  Vec2 screen;
  float scale;
  Vec2 size;  // reference units
};

TEST(ExpandingCanvas, KeepsTheWholeReferenceInViewAndAddsRoomAlongTheLongerSide) {
  const ExpandCase cases[] = {
      {{1280, 720}, 1.0f, {1280, 720}},         {{2560, 1440}, 2.0f, {1280, 720}},
      {{2532, 1170}, 1.625f, {1558.15f, 720}},  {{2048, 1536}, 1.6f, {1280, 960}},
      {{720, 1280}, 0.5625f, {1280, 2275.56f}},
  };
  for (const ExpandCase& c : cases) {
    World world;
    world.set_screen_size(c.screen);
    Canvas* canvas = nullptr;
    world.build([&](World& w) {
      canvas = &w.create_node("Canvas").add_component<Canvas>();
      canvas->mode = CanvasScale::Expand;
    });
    const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
    EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f) << what;
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.01f) << what;
    EXPECT_NEAR(canvas->size().y, c.size.y, 0.01f) << what;
  }
}

struct Framed {
  World world;
  Node* canvas = nullptr;
  UiRect* safe = nullptr;    // fills the safe area
  UiRect* corner = nullptr;  // 100 x 50 in the safe area's bottom-right corner
  UiRect* cover = nullptr;   // fills the canvas from inside an inset panel

  explicit Framed(engine::ScreenInsets insets) {
    world.set_screen_size({2000.0f, 1000.0f});  // scale 1000 / 720, canvas 1440 x 720 units
    world.set_safe_area(insets);
    world.build([&](World& w) {
      canvas = &w.create_node("Canvas");
      canvas->add_component<Canvas>().mode = CanvasScale::Expand;
      safe = &w.create_node("safe", canvas).add_component<UiRect>().stretch();
      safe->frame = UiFrame::SafeArea;
      Node& panel = w.create_node("panel", canvas);
      panel.add_component<UiRect>().stretch(100.0f);
      corner = &w.create_node("corner", &panel)
                    .add_component<UiRect>()
                    .at(Vec2{1.0f}, Vec2{0.0f}, Vec2{100.0f, 50.0f}, Vec2{1.0f});
      corner->frame = UiFrame::SafeArea;
      cover = &w.create_node("cover", &panel).add_component<UiRect>().stretch();
      cover->frame = UiFrame::Canvas;
    });
  }
};

TEST(SafeAreaFrames, RectsAnchorToEachInsetEdgeOrToTheWholeCanvas) {
  Framed f({100.0f, 20.0f, 50.0f, 40.0f});
  expect_rect(f.safe->screen_rect(), {{100, 20}, {1950, 960}}, "the safe area, in pixels");
  expect_rect(f.corner->screen_rect(),
              {{1950 - 100 * 1000 / 720.0f, 960 - 50 * 1000 / 720.0f}, {1950, 960}},
              "the corner keeps to the safe area's corner, whatever its parent");
  expect_rect(f.cover->screen_rect(), {{0, 0}, {2000, 1000}}, "the cover fills the screen");
}

TEST(SafeAreaFrames, InsetsWiderThanTheScreenLeaveAnEmptyRectInTheMiddle) {
  Framed f({1500.0f, 0.0f, 1500.0f, -30.0f});
  const Rect r = f.safe->screen_rect();
  EXPECT_NEAR(r.min.x, 1000.0f, 0.01f);
  EXPECT_NEAR(r.max.x, 1000.0f, 0.01f);
  EXPECT_NEAR(r.max.y, 1000.0f, 0.01f) << "a negative inset counts as none";
}

TEST(TouchPadding, APressJustInsideThePaddingClicksAndJustOutsideDoesNot) {
  World world;
  world.set_screen_size({2560.0f, 1440.0f});  // two pixels per unit
  int clicks = 0;
  world.build([&](World& w) {
    Node& canvas = w.create_node("Canvas");
    canvas.add_component<Canvas>();
    Node& n = w.create_node("small", &canvas);
    n.add_component<UiRect>().at(Vec2{0.5f}, Vec2{0.0f}, Vec2{20.0f}).touch_padding = Vec2{10.0f};
    n.add_component<engine::Button>().add_listener([&] { ++clicks; });
  });
  world.run_frames(1);
  const Vec2 centre{1280.0f, 720.0f};
  // The drawn rect ends 20 px from the centre, the press area 40 px.
  for (const float dx : {39.0f, -39.0f, 41.0f, -41.0f}) {
    const int before = clicks;
    world.input().push(centre + Vec2{dx, 0.0f}, true);
    world.run_frames(1);
    world.input().push(centre + Vec2{dx, 0.0f}, false);
    world.run_frames(1);
    EXPECT_EQ(clicks - before, std::abs(dx) < 40.0f ? 1 : 0) << dx;
  }
}

TEST(TargetArrows, KeepInsideTheOverlaysFrameAndPointToTheirTargets) {
  World world;
  world.set_screen_size({1280.0f, 720.0f});
  engine::IndicatorOverlay* overlay = nullptr;
  struct Target {
    Vec3 at;
    bool arrow;
    Vec2 towards;  // the sign of the arrow's direction; 0 where either will do
  };
  const Target targets[] = {
      {{0, 0, 10}, false, {0, 0}},  // ahead, inside the frame: a box
      {{0, 5, 10}, true, {0, -1}},  // on screen but under the HUD: an arrow up
      {{100, 0, 10}, true, {1, 0}},  {{-100, 0, 10}, true, {-1, 0}},
      {{0, -100, 10}, true, {0, 1}}, {{30, 20, -10}, true, {1, -1}},  // behind, right and up
      {{0, 0, -10}, true, {0, 0}},                                    // straight behind
  };
  world.build([&](World& w) {
    w.create_node("Camera").add_component<engine::Camera>();
    Node& canvas = w.create_node("Canvas");
    canvas.add_component<Canvas>();
    Node& frame = w.create_node("Indicators", &canvas);
    UiRect& r = frame.add_component<UiRect>().stretch();
    r.size.y = -240.0f;  // 140 for the HUD above, 100 for the banner below
    r.position.y = 20.0f;
    overlay = &frame.add_component<engine::IndicatorOverlay>();
    for (const Target& t : targets) {
      Node& n = w.create_node("target");
      n.set_position(t.at);
      n.add_component<engine::TargetMarker>();
    }
  });
  world.run_frames(1);
  const Rect frame = overlay->frame();
  expect_rect(frame, {{0, 140}, {1280, 620}}, "the frame");
  const std::vector<engine::Indicator> marks = engine::place_indicators(world, *overlay, 1.0f);
  ASSERT_EQ(marks.size(), std::size(targets));
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const engine::Indicator& m = marks[i];
    const Target& t = targets[i];
    SCOPED_TRACE("target " + std::to_string(i));
    EXPECT_EQ(m.arrow, t.arrow);
    const Vec2 half{m.size * 0.5f};
    EXPECT_TRUE(frame.contains(m.at - half) && frame.contains(m.at + half))
        << m.at.x << ", " << m.at.y;
    for (int axis = 0; axis < 2; ++axis) {
      if (t.towards[axis] != 0.0f) {
        EXPECT_GT(m.dir[axis] * t.towards[axis], 0.0f) << axis;
      }
    }
  }
}

// A target straight behind has no side to point to, and the arrow falls back to one direction;
// from a thousandth of a pixel off the centre on, the arrow points its own way. A one-pixel screen
// seen at a right angle makes the offsets exact: a marker at (x, y, -1) lands (x, -y) / 2 from the
// centre once mirrored, on a grid of 2^-25 pixels, and these two offsets lie either side of the
// threshold.
TEST(TargetArrows, ATargetAHairOffStraightBehindPointsItsOwnWayFromAThousandthOfAPixelOff) {
  struct Case {
    int x, y;  // the offset from the centre, in 2^-25 pixels
    bool own_way;
  };
  const Case cases[] = {{23670, 23782, false}, {23670, 23783, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    World world;
    world.set_screen_size({1.0f, 1.0f});
    engine::IndicatorOverlay* overlay = nullptr;
    engine::Camera* camera = nullptr;
    Node* target = nullptr;
    world.build([&](World& w) {
      camera = &w.create_node("Camera").add_component<engine::Camera>();
      camera->field_of_view = 90.0f;
      overlay = &w.create_node("Indicators").add_component<engine::IndicatorOverlay>();
      target = &w.create_node("target");
      target->set_position({std::ldexp(static_cast<float>(c.x), -24),
                            -std::ldexp(static_cast<float>(c.y), -24), -1.0f});
      target->add_component<engine::TargetMarker>();
    });
    world.run_frames(1);
    const Vec2 offset = Vec2{0.5f} - Vec2(camera->world_to_screen(target->position()));
    ASSERT_EQ(offset, Vec2(std::ldexp(static_cast<float>(c.x), -25),
                           std::ldexp(static_cast<float>(c.y), -25)));
    if (c.own_way)
      ASSERT_EQ(glm::length(offset), 1e-3f);
    else
      ASSERT_LT(glm::length(offset), 1e-3f);

    const std::vector<engine::Indicator> marks = engine::place_indicators(world, *overlay, 1.0f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].arrow);
    const Vec2 expected = c.own_way ? glm::normalize(offset) : Vec2{0.0f, 1.0f};
    EXPECT_NEAR(marks[0].dir.x, expected.x, 1e-4f);
    EXPECT_NEAR(marks[0].dir.y, expected.y, 1e-4f);
  }
}

}  // namespace
