/*
 * Checks how SDL mouse and touch events become the engine's pointer samples, and how far a drag
 * then turns the game's steering. Hand-built events pass through PointerInput into an engine
 * Input, and begin_frame makes them readable as that frame's samples. The first tests read those
 * samples directly, while the DragTurn tests run a whole world with a drag area and add up the
 * turn of each drag frame. The window geometry is set before the events are fed, because mouse
 * points and touch fractions are both converted to drawable pixels.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "desktop/window/pointer_input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_rect.h"
#include "game/mosquito/SteeringSensitivity.h"

namespace {

using desktop::PointerInput;
using engine::Vec2;

// The position is in window points, not drawable pixels. An ordinary mouse has which = 0 here, and
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event mouse_button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Touch positions are fractions of the window, from 0 to 1, unlike the mouse's points. The finger
// id tells fingers apart, and SDL_MOUSE_TOUCHID as the touch device marks a touch made from the
// mouse.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The pointer and input live as long as the recorder, so a press in one feed still holds the
// pointer in the next.
struct Recorder {
  engine::Input input;
  PointerInput pointer;
  // 640 x 360 points stand for 1280 x 720 pixels, so a mouse at (100, 50) arrives as (200, 100)
  // and a finger at (0.5, 0.5) as (640, 360).
  Recorder() { pointer.set_geometry({640, 360}, {1280, 720}); }  // a HiDPI window
  std::vector<engine::PointerSample> feed(std::initializer_list<SDL_Event> events) {
    // handle must return true even for an event that it drops, such as a mouse copy of a touch.
    // Whether an event had any effect shows only in the samples.
    for (const SDL_Event& e : events) EXPECT_TRUE(pointer.handle(e, input));
    // Events become visible as samples only after begin_frame, and each feed returns just its own
    // frame's samples.
    input.begin_frame();
    return input.samples();
  }
};

TEST(PointerInput, MousePositionsArriveInDrawablePixels) {
  Recorder r;
  const auto s =
      r.feed({mouse_button(true, 100, 50), mouse_motion(110, 60), mouse_button(false, 110, 60)});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].position, Vec2(200, 100));
  EXPECT_TRUE(s[0].down);
  EXPECT_TRUE(s[1].down);
  EXPECT_FALSE(s[2].down);
  EXPECT_EQ(s[2].position, Vec2(220, 120));
}

TEST(PointerInput, TouchMovesThePointerInDrawablePixels) {
  Recorder r;
  const auto s = r.feed({finger(SDL_FINGERDOWN, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0.75f, 0.5f),
                         finger(SDL_FINGERUP, 0.75f, 0.5f)});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].position, Vec2(640, 360));
  EXPECT_EQ(s[1].position, Vec2(960, 360));
  EXPECT_FALSE(s[2].down);
}

TEST(PointerInput, APressIsNeverCountedTwice) {
  Recorder r;
  // SDL's mouse copies of a touch and touch copies of the mouse are dropped.
  auto s =
      r.feed({finger(SDL_FINGERDOWN, 0.5f, 0.5f), mouse_button(true, 320, 180, SDL_TOUCH_MOUSEID),
              mouse_motion(330, 180, SDL_TOUCH_MOUSEID)});
  // Three events go in, but only the finger's press comes out.
  EXPECT_EQ(s.size(), 1u);
  // While the finger holds the pointer, a second finger and the real mouse are ignored.
  s = r.feed({finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2), mouse_button(true, 10, 10),
              mouse_motion(20, 20), finger(SDL_FINGERMOTION, 0.2f, 0.2f, 2)});
  EXPECT_TRUE(s.empty());
  // This is the default finger id 1, the one that holds the pointer. Lifting it gives the one
  // release and frees the pointer, which lets the mouse take it below.
  s = r.feed({finger(SDL_FINGERUP, 0.5f, 0.5f)});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_FALSE(s[0].down);
  // Mouse first: a touch made from it, or another finger, adds no press.
  s = r.feed({mouse_button(true, 10, 10), finger(SDL_FINGERDOWN, 0.3f, 0.3f, 1, SDL_MOUSE_TOUCHID),
              finger(SDL_FINGERDOWN, 0.3f, 0.3f, 3)});
  EXPECT_EQ(s.size(), 1u);
  EXPECT_EQ(r.pointer.holder(), PointerInput::Source::Mouse);
}

TEST(PointerInput, OtherButtonsAndLosingTheWindowRelease) {
  Recorder r;
  auto s = r.feed({mouse_button(true, 10, 10, 0, SDL_BUTTON_RIGHT)});
  EXPECT_TRUE(s.empty());
  r.feed({mouse_button(true, 10, 10)});
  // Stands in for losing the window: no button-up event comes, yet the held press must end with an
  // up sample.
  r.pointer.release(r.input);
  r.input.begin_frame();
  ASSERT_EQ(r.input.samples().size(), 1u);
  EXPECT_FALSE(r.input.samples()[0].down);
  EXPECT_EQ(r.pointer.holder(), PointerInput::Source::None);
}

// Turns as the game's steering does, from the pointer-motion axes of each drag frame.
class SteeringProbe : public engine::Component {
 public:
  // Summed over all drag frames, so a swipe's total can be compared however many frames it was
  // split into.
  float degrees = 0.0f;
  void on_drag() override { degrees += game::DragTurnDegrees(10.0f, world().input().motion_x()); }
};

struct Screen {
  Vec2 points;    // the window's size as SDL reports it
  float density;  // drawable pixels per point
};

class DragTurn : public ::testing::TestWithParam<Screen> {
 protected:
  // A finger swipe across `share` of the window's width, in `frames` steady frames, through SDL's
  // touch events and the desktop's pointer; returns the turn at sensitivity 10.
  static float swipe(const Screen& screen, float share, int frames) {
    // SDL reports points while the world works in pixels: 844 x 390 at density 3 gives 2532 x
    // 1170.
    const Vec2 drawable = screen.points * screen.density;
    engine::World world;
    world.set_screen_size(drawable);
    // The scale comes from the drawable size, so that motion_x measures a swipe relative to the
    // screen and not in raw pixels.
    world.input().set_axis_scale(engine::pointer_axis_scale(drawable));
    PointerInput pointer;
    pointer.set_geometry(screen.points, drawable);
    SteeringProbe* probe = nullptr;
    world.build([&](engine::World& w) {
      engine::Node& canvas = w.create_node("Canvas");
      canvas.add_component<engine::Canvas>();
      engine::Node& area = w.create_node("Steer", &canvas);
      // Stretched over the canvas, so the press lands on the drag area wherever the swipe begins.
      area.add_component<engine::UiRect>().stretch();
      area.add_component<engine::DragArea>();
      probe = &area.add_component<SteeringProbe>();
    });
    world.run_frames(2);
    const float start = 0.2f;
    pointer.handle(finger(SDL_FINGERDOWN, start, 0.5f), world.input());
    world.run_frames(1);
    for (int i = 1; i <= frames; ++i) {
      // Worked out from the start each time instead of added up, so rounding does not build up and
      // the last motion ends where the finger lifts.
      const float x = start + share * static_cast<float>(i) / static_cast<float>(frames);
      pointer.handle(finger(SDL_FINGERMOTION, x, 0.5f), world.input());
      world.run_frames(1);
    }
    pointer.handle(finger(SDL_FINGERUP, start + share, 0.5f), world.input());
    world.run_frames(2);
    return probe->degrees;
  }
};

TEST_P(DragTurn, ASwipeAcrossHalfTheScreensHeightTurnsAlikeAtEverySizeAndDensity) {
  const Screen screen = GetParam();
  // swipe takes a share of the width, so half the height is converted: 360 / 1280 = 0.28125 on a
  // 1280 x 720 window. On the 720 x 1280 one it is 640 / 720 = 0.889, which from a start of 0.2
  // ends at 1.089, past the right edge, and the full turn is still expected.
  const float half_height = 0.5f * screen.points.y / screen.points.x;
  // 360 reference units of a 720-high screen at sensitivity 10.
  EXPECT_NEAR(swipe(screen, half_height, 40), 50.625f, 0.05f)
      << screen.points.x << " x " << screen.points.y << " at density " << screen.density;
  // Seven frames move about 51 reference units each, against 9 each with forty, and the sum must
  // be the same.
  EXPECT_NEAR(swipe(screen, half_height, 7), 50.625f, 0.05f) << "a quicker swipe turns as far";
}

INSTANTIATE_TEST_SUITE_P(Windows, DragTurn,
                         ::testing::Values(Screen{{1280, 720}, 1}, Screen{{1280, 720}, 2},
                                           Screen{{844, 390}, 3}, Screen{{740, 360}, 2},
                                           Screen{{2400, 1080}, 1}, Screen{{1024, 768}, 1},
                                           Screen{{720, 1280}, 1}));

TEST(DragTurnAt1280x720, HalfTheWidthTurnsNinetyDegreesAtSensitivityTenAsBefore) {
  // swipe is protected in the fixture, so a plain TEST reaches it through this subclass, which
  // makes it public. It is static, so no fixture object is needed.
  class Probe : public DragTurn {
   public:
    using DragTurn::swipe;
  };
  // Half of 1280 is 640 units, and at the 50.625 / 360 = 0.140625 degrees per unit of the test
  // above that makes 90 degrees.
  EXPECT_NEAR(Probe::swipe({{1280, 720}, 1}, 0.5f, 40), 90.0f, 0.05f);
}

}  // namespace
