/*
 * Drives the engine's UI through a World with no window: pointer samples go into the world's
 * input, frames are run, and the outcome is read back from click counters, recorded drag motions,
 * slider values, log lines or computed rects. The pointer tests share one fixture that builds a
 * steering area with two buttons, and the two table-driven suites derive from it, so each row
 * starts from a freshly built scene. Samples are judged when a frame runs, so a test has to push
 * first, then run a frame, then check. The later tests build small worlds of their own for direct
 * button calls, sliders, image fill, draw order and layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "support/ui_pointer.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::Component;
using engine::DragArea;
using engine::Image;
using engine::Node;
using engine::Ref;
using engine::Slider;
using engine::UiRect;
using engine::Vec2;
using engine::World;
using ui_pointer::pointer_frame;

// Records the pointer motion seen by every drag event.
class DragRecorder : public Component {
 public:
  // One entry per drag event, in order of arrival, so the size is the number of events and the
  // contents are the motion of each.
  std::vector<Vec2> motions;
  void on_drag() override { motions.push_back(world().input().motion_pixels()); }
};

// Landscape 1280x720 at scale 1: the steering area covers the lower half, the Play button sits on
// it, the Other button is alone in the upper half.
class UiPointer : public ::testing::Test {
 protected:
  // Lies in the upper half and outside both buttons, so a press here hits nothing.
  static constexpr Vec2 kEmptyTop{1000.0f, 100.0f};
  static constexpr Vec2 kSteerSpot{1000.0f, 600.0f};
  static constexpr Vec2 kPlayCentre{640.0f, 500.0f};
  static constexpr Vec2 kOtherCentre{100.0f, 100.0f};

  void SetUp() override {
    world.build([&](World& w) {
      Node& canvas = w.create_node("Canvas");
      canvas.add_component<Canvas>();
      steer = &w.create_node("Steer", &canvas);
      auto& steer_rect = steer->add_component<UiRect>().stretch();
      // With anchors from 0.5 to 1 in y, which grows downwards, the area covers y 360 to 720 of
      // the 720-pixel window.
      steer_rect.anchor_min = Vec2{0.0f, 0.5f};
      steer->add_component<DragArea>();
      recorder = &steer->add_component<DragRecorder>();
      // The buttons are created after the steering area under the same parent, which puts them
      // later in draw order and so above it. Creating them first would let the area cover Play and
      // take its presses.
      play = &button(w, canvas, "Play", kPlayCentre, play_clicks);
      other = &button(w, canvas, "Other", kOtherCentre, other_clicks);
    });
  }

  Button& button(World& w, Node& parent, const char* name, Vec2 centre, int& clicks) {
    Node& n = w.create_node(name, &parent);
    n.add_component<UiRect>().at(Vec2{0.0f}, centre, Vec2{200.0f, 100.0f});
    n.add_component<Image>();
    Button& b = n.add_component<Button>();
    // The listener keeps a reference to the caller's counter, so the counter must live as long as
    // the button can be clicked. The fixture passes its own members, which do.
    b.add_listener([&clicks] { ++clicks; });
    return b;
  }

  // Cast to int so that the checks compare it with plain int literals without a signed/unsigned
  // mismatch.
  int drags() const { return static_cast<int>(recorder->motions.size()); }

  World world;
  // These are plain pointers to things created in the world, set by SetUp and not deleted here.
  // Once a test destroys a node, the pointers to it and to its components must not be used again.
  Node* steer = nullptr;
  DragRecorder* recorder = nullptr;
  Button* play = nullptr;
  Button* other = nullptr;
  int play_clicks = 0;
  int other_clicks = 0;
};

TEST_F(UiPointer, DragEventsArriveOnlyOnHeldFramesWithMotion) {
  pointer_frame(world, kSteerSpot, true);
  world.run_frames(2);                     // held still, no samples at all
  pointer_frame(world, kSteerSpot, true);  // a sample at the same place
  EXPECT_EQ(drags(), 0) << "a resting finger is not a drag";
  // The area holds the drag from the press on, before any motion, so dragging() can be true while
  // no event has been recorded.
  EXPECT_TRUE(world.ui().dragging());
  pointer_frame(world, kSteerSpot + Vec2{10.0f, 0.0f}, true);
  // Repeats the previous position: the motion of this frame is zero, so it adds no event between
  // (10, 0) and (0, -4).
  pointer_frame(world, kSteerSpot + Vec2{10.0f, 0.0f}, true);
  pointer_frame(world, kSteerSpot + Vec2{10.0f, -4.0f}, true);
  world.run_frames(1);
  const std::vector<Vec2> expected{{10, 0}, {0, -4}};
  EXPECT_EQ(recorder->motions, expected);

  // The finger was last held at (10, -4) from the spot, so this lift also moves it by (-10, 4).
  // That step is not reported, and the count stays at 2.
  pointer_frame(world, kSteerSpot, false);
  world.run_frames(3);
  EXPECT_EQ(drags(), 2) << "the release ends the drag, even one that moves as it lifts";
  EXPECT_FALSE(world.ui().dragging());
}

// A quick swipe at a low frame rate: its last moves and the lift fall into one frame.
TEST_F(UiPointer, MovesBeforeALiftInTheSameFrameStillDragButTheLiftsOwnStepDoesNot) {
  pointer_frame(world, kSteerSpot, true);
  // The two held samples move 10 and then 15 pixels and reach the area as one event of 25, since
  // drag events come once per frame with the motion summed. The lift repeats the last position and
  // adds nothing.
  world.input().push(kSteerSpot + Vec2{10.0f, 0.0f}, true);
  world.input().push(kSteerSpot + Vec2{25.0f, 0.0f}, true);
  world.input().push(kSteerSpot + Vec2{25.0f, 0.0f}, false);
  world.run_frames(1);
  const std::vector<Vec2> expected{{25, 0}};
  EXPECT_EQ(recorder->motions, expected);
  EXPECT_FALSE(world.ui().dragging());
  // Pressed and lifted elsewhere within one frame, moving only as it lifts: no drag.
  world.input().push(kSteerSpot, true);
  // The pointer was last at 25 pixels to the right, so the jump back to the press is not counted
  // either. The total remains the 1 from the swipe above.
  world.input().push(kSteerSpot + Vec2{6.0f, 0.0f}, false);
  world.run_frames(1);
  EXPECT_EQ(drags(), 1);
}

TEST_F(UiPointer, ABareTapOnTheDragAreaIsNotADrag) {
  ui_pointer::tap(world, kSteerSpot);
  // The second press lands 3 pixels away on both axes from the first tap. The gap between two taps
  // happens with the pointer up, so it must not show as motion of the new press.
  world.input().push(kSteerSpot + Vec2{3.0f}, true);
  world.input().push(kSteerSpot + Vec2{3.0f}, false);
  world.run_frames(1);
  EXPECT_EQ(drags(), 0);
}

TEST_F(UiPointer, ADragStartsOnlyWhenThePressBeganOnAnEnabledDragArea) {
  // The target is chosen at the press. Here that is empty space, so neither entering the area nor
  // moving by 5 pixels inside it is reported.
  pointer_frame(world, kEmptyTop, true);
  pointer_frame(world, kSteerSpot, true);
  pointer_frame(world, kSteerSpot + Vec2{5.0f}, true);
  pointer_frame(world, kSteerSpot, false);
  EXPECT_EQ(drags(), 0) << "moving onto the area while held does not start a drag";

  steer->get_component<DragArea>()->set_enabled(false);
  pointer_frame(world, kSteerSpot, true);
  steer->get_component<DragArea>()->set_enabled(true);
  world.run_frames(2);
  pointer_frame(world, kSteerSpot, false);
  EXPECT_EQ(drags(), 0)
      << "a press on a disabled area starts nothing, even if it is enabled while held";

  // A fresh press on the enabled area gives one event for each of its two steps, which shows that
  // the refused presses above leave nothing behind.
  ui_pointer::drag(world, kSteerSpot, Vec2{1.0f, 0.0f}, 2);
  EXPECT_EQ(drags(), 2);
}

TEST_F(UiPointer, AButtonAboveTheDragAreaTakesThePress) {
  // The pointer wanders 6 pixels in all but lifts while still on the button, so this is one click,
  // and the area beneath sees none of the motion.
  ui_pointer::drag(world, kPlayCentre, Vec2{2.0f, 0.0f}, 3);
  EXPECT_EQ(drags(), 0);
  EXPECT_EQ(play_clicks, 1);

  play->interactable = false;
  ui_pointer::drag(world, kPlayCentre, Vec2{0.0f}, 3);
  EXPECT_EQ(drags(), 0) << "a button that is not interactable still blocks the area below";
  EXPECT_EQ(play_clicks, 1);
}

TEST_F(UiPointer, AButtonOnAnInactiveNodeIsNotHit) {
  // Unlike a button with interactable turned off, which still blocks, an inactive node drops out
  // of hit testing altogether.
  play->node().set_active(false);
  ui_pointer::drag(world, kPlayCentre, Vec2{1.0f, 0.0f}, 1);
  EXPECT_EQ(play_clicks, 0);
  EXPECT_EQ(drags(), 1) << "the press falls through to the drag area";
}

TEST_F(UiPointer, DeactivatingTheDragAreaEndsTheDragForGood) {
  pointer_frame(world, kSteerSpot, true);
  pointer_frame(world, kSteerSpot + Vec2{1.0f}, true);
  // The move of 1 pixel before this is the single event expected. The move made while the node is
  // inactive is lost, and reactivating it with the finger still down does not resume the drag:
  // that takes a new press.
  steer->set_active(false);
  pointer_frame(world, kSteerSpot + Vec2{2.0f}, true);
  steer->set_active(true);
  pointer_frame(world, kSteerSpot + Vec2{3.0f}, true);
  EXPECT_EQ(drags(), 1);
  EXPECT_FALSE(world.ui().dragging());
}

TEST_F(UiPointer, DestroyingTheDragAreaMidDragEndsItQuietly) {
  // Created before the press so that a line logged in any of the frames below fails the last
  // check.
  engine::LogCapture log;
  pointer_frame(world, kSteerSpot, true);
  // From here on steer and recorder must not be touched, so the checks use the UI system's state
  // and the log instead of drags().
  steer->destroy();
  world.run_frames(3);
  pointer_frame(world, kSteerSpot, false);
  EXPECT_FALSE(world.ui().dragging());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UiPointer, ThePressedFlagLastsFromPressToRelease) {
  pointer_frame(world, kPlayCentre, true);
  EXPECT_TRUE(play->pressed());
  // The flag follows the press and not the pointer's position: it holds while the finger is off
  // the button and clears on the release, although a release out here is no click.
  pointer_frame(world, kEmptyTop, true);
  EXPECT_TRUE(play->pressed());
  pointer_frame(world, kEmptyTop, false);
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(play_clicks, 0);
}

TEST_F(UiPointer, APressAndReleaseWithinOneFrameClicks) {
  // Both samples wait for the same frame. Looking just at the pointer's final state would show it
  // up, as before, and lose the click, so the samples have to be handled one by one.
  world.input().push(kPlayCentre, true);
  world.input().push(kPlayCentre, false);
  world.run_frames(1);
  EXPECT_EQ(play_clicks, 1);
  EXPECT_EQ(drags(), 0);
}

TEST_F(UiPointer, AnImageInsideAButtonHandsThePressToIt) {
  // As a child of the button the icon comes after it in draw order and covers its centre, so the
  // press meets the icon first and has to be passed up to the parent.
  Node& icon = world.create_node("Icon", &play->node());
  icon.add_component<UiRect>().stretch(10.0f);
  icon.add_component<Image>();
  ui_pointer::tap(world, kPlayCentre);
  EXPECT_EQ(play_clicks, 1);
}

TEST_F(UiPointer, ARaycastImageBlocksWhatLiesBelowAndOthersDoNot) {
  struct Case {
    bool raycast_target;
    bool image_enabled;
    int expected_drags;
  };
  for (const Case& c : {Case{true, true, 0}, Case{false, true, 1}, Case{true, false, 1}}) {
    // Added last under the canvas and stretched over it, the panel lies above the steering area
    // and both buttons. The area therefore sees the drag only if the panel lets it through, which
    // takes either raycast_target or the component being off.
    Node& panel = world.create_node("Panel", steer->parent());
    panel.add_component<UiRect>().stretch();
    Image& image = panel.add_component<Image>();
    image.raycast_target = c.raycast_target;
    image.set_enabled(c.image_enabled);
    // The recorder outlives each case, so without this the events of one case would be added to
    // the next.
    recorder->motions.clear();
    ui_pointer::drag(world, kSteerSpot, Vec2{1.0f, 0.0f}, 1);
    EXPECT_EQ(drags(), c.expected_drags)
        << "raycast " << c.raycast_target << " enabled " << c.image_enabled;
    // The panel has to be gone before the next case: the first one blocks, and if it stayed it
    // would hold the two later cases at 0 drags.
    panel.destroy();
    world.run_frames(1);
  }
}

TEST_F(UiPointer, AThrowingClickListenerIsLoggedAndTheFrameGoesOn) {
  engine::LogCapture log;
  // Added after the fixture's counting listener, and listeners run in the order they were added,
  // so the click is counted before the throw. The tap on the other button then shows that input
  // still works in later frames.
  play->add_listener([] { throw std::runtime_error("listener broke"); });
  ui_pointer::tap(world, kPlayCentre);
  EXPECT_EQ(play_clicks, 1);
  EXPECT_TRUE(log.contains("listener broke"));
  ui_pointer::tap(world, kOtherCentre);
  EXPECT_EQ(other_clicks, 1);
}

struct ClickCase {
  const char* what;
  std::vector<std::pair<Vec2, bool>> frames;  // one pointer sample per frame
  bool interactable;
  int play_clicks;
  int other_clicks;
};

// Takes the parameter through WithParamInterface because UiPointer already derives from
// ::testing::Test; TestWithParam would bring in a second Test base.
class UiClicks : public UiPointer, public ::testing::WithParamInterface<ClickCase> {};

// The same points as the fixture's constants, repeated because those are protected members that a
// table at namespace scope cannot name. If the layout in SetUp changes, both sets must change
// together.
const Vec2 kPlay{640.0f, 500.0f};
const Vec2 kOther{100.0f, 100.0f};
const Vec2 kNowhere{1000.0f, 100.0f};

// clang-format off
const std::vector<ClickCase> kClickCases{
  {"press and release on the button", {{kPlay, true}, {kPlay, false}}, true, 1, 0},
  {"not interactable", {{kPlay, true}, {kPlay, false}}, false, 0, 0},
  {"released on another button", {{kPlay, true}, {kOther, true}, {kOther, false}}, true, 0, 0},
  {"pressed elsewhere", {{kNowhere, true}, {kPlay, true}, {kPlay, false}}, true, 0, 0},
  {"released outside", {{kPlay, true}, {kNowhere, true}, {kNowhere, false}}, true, 0, 0},
  {"dragged off and back", {{kPlay, true}, {kNowhere, true}, {kPlay, false}}, true, 1, 0},
  {"two taps", {{kPlay, true}, {kPlay, false}, {kPlay, true}, {kPlay, false}}, true, 2, 0},
};
// clang-format on

TEST_P(UiClicks, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  const ClickCase& c = GetParam();
  play->interactable = c.interactable;
  // Where the finger goes between press and release does not matter. In "dragged off and back" it
  // leaves for empty space and the lift itself is the first sample back on the button, which still
  // gives 1 click.
  for (const auto& [p, down] : c.frames) pointer_frame(world, p, down);
  EXPECT_EQ(play_clicks, c.play_clicks) << c.what;
  EXPECT_EQ(other_clicks, c.other_clicks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, UiClicks, ::testing::ValuesIn(kClickCases));

// A tap-only button clicks on a tap alone: a press that wanders past the touch slop (in the
// host's points, whatever the density) or stays down past a long press's start is no click.
struct TapCase {
  const char* what;
  // Pixels per point. A travel of 10 points at density 2 moves the pointer by 20 pixels, and the
  // slop is compared in points, so 28.5 pixels pass at density 3 while 10.5 fail at density 1.
  float density;
  // Measured as straight-line distance: (7, 7) is about 9.9 points and stays within the slop,
  // though its components add up to 14. Exactly 10 still clicks and 10.5 does not.
  Vec2 travel;      // how far the finger goes, in points, before it comes back to lift
  bool lift_there;  // lifts where it went rather than where it began
  // A row whose finger goes out and comes back needs at least 2 here, because with 1 there is no
  // held frame between press and lift in which to travel.
  int held_frames;  // frames between the press and the lift, 1/60 s each
  // When false, neither limit applies: the last row travels 20 points and stays down for 60
  // frames, yet clicks because it lifts on the button.
  bool tap_only;
  int clicks;
};

// clang-format off
const TapCase kTapCases[] = {
  {"a quick tap", 2.0f, {0, 0}, false, 1, true, 1},
  {"a wobble within the slop", 2.0f, {7, 7}, true, 3, true, 1},
  {"travel at the slop", 2.0f, {10, 0}, true, 3, true, 1},
  {"travel past the slop", 2.0f, {10.5f, 0}, true, 3, true, 0},
  {"the same travel at density 1", 1.0f, {10.5f, 0}, true, 3, true, 0},
  {"within the slop at density 3", 3.0f, {0, 9.5f}, true, 3, true, 1},
  {"a pull that comes back", 2.0f, {0, 40}, false, 6, true, 0},
  {"held just under a long press", 2.0f, {0, 0}, false, 29, true, 1},
  {"held just past it", 2.0f, {0, 0}, false, 31, true, 0},
  {"any button: pulled and held", 2.0f, {0, 20}, true, 60, false, 1},
};
// clang-format on

void PrintTo(const TapCase& c, std::ostream* out) { *out << c.what; }

class UiTaps : public UiPointer, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UiTaps, ATapOnlyButtonClicksOnAShortPressWithLittleTravel) {
  const TapCase& c = GetParam();
  world.set_pixel_density(c.density);
  play->tap_only = c.tap_only;
  const Vec2 away = kPlayCentre + c.travel * c.density;
  pointer_frame(world, kPlayCentre, true);
  // With 6 held frames the turn is frame 3: frames 1 and 2 stay at the centre, 3 is away, 4 and 5
  // are back, and the lift follows at the centre. The farthest point counts, so the 40 points out
  // still spoil the tap.
  const int turn = c.held_frames / 2;  // the frame the finger is farthest out
  // Starts at 1 because the press was frame 0, which puts the lift exactly held_frames after the
  // press. For 29 that is about 0.48 s and for 31 about 0.52 s, one on each side of the long
  // press's start.
  for (int f = 1; f < c.held_frames; ++f)
    pointer_frame(world, f == turn || (f > turn && c.lift_there) ? away : kPlayCentre, true);
  pointer_frame(world, c.lift_there ? away : kPlayCentre, false);
  EXPECT_EQ(play_clicks, c.clicks) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, UiTaps, ::testing::ValuesIn(kTapCases));

// Each press is judged on its own: a pull or a long press before it does not spoil a tap.
TEST_F(UiPointer, APullOrALongPressDoesNotSpoilTheTapAfterIt) {
  play->tap_only = true;
  pointer_frame(world, kPlayCentre, true);
  pointer_frame(world, kPlayCentre + Vec2{0.0f, 40.0f}, true);
  pointer_frame(world, kPlayCentre, false);
  EXPECT_EQ(play_clicks, 0);
  ui_pointer::tap(world, kPlayCentre);
  EXPECT_EQ(play_clicks, 1) << "a tap after a pull";
  pointer_frame(world, kPlayCentre, true);
  // No samples arrive during these frames, so the press must age with the frames that pass and not
  // with pointer events.
  world.run_frames(60);
  pointer_frame(world, kPlayCentre, false);
  EXPECT_EQ(play_clicks, 1);
  ui_pointer::tap(world, kPlayCentre);
  EXPECT_EQ(play_clicks, 2) << "a tap after a long press";
}

// Calls click() directly, with no canvas or pointer involved. Each condition is restored before
// the next is broken, so every refusal has a single cause, and the unchanged trace at the end
// shows that no refused click reached a listener.
TEST(UiButton, ClickRunsListenersInOrderOnlyWhenInteractableAndLive) {
  World world;
  Node& n = world.create_node("Button");
  n.add_component<UiRect>();
  Button& b = n.add_component<Button>();
  std::string trace;
  b.add_listener([&] { trace += "a;"; });
  b.add_listener([&] { trace += "b;"; });
  EXPECT_TRUE(b.click());
  EXPECT_EQ(trace, "a;b;");
  b.interactable = false;
  EXPECT_FALSE(b.click());
  b.interactable = true;
  b.set_enabled(false);
  EXPECT_FALSE(b.click());
  b.set_enabled(true);
  n.set_active(false);
  EXPECT_FALSE(b.click());
  EXPECT_EQ(trace, "a;b;");
}

class UiSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.build([&](World& w) {
      Node& canvas = w.create_node("Canvas");
      canvas.add_component<Canvas>();
      Node& n = w.create_node("Volume", &canvas);
      // The last argument is the pivot. At zero it makes the position the top-left corner, so the
      // slider spans x 100 to 300 and y 100 to 140.
      n.add_component<UiRect>().at(Vec2{0.0f}, Vec2{100.0f, 100.0f}, Vec2{200.0f, 40.0f},
                                   Vec2{0.0f});
      slider = &n.add_component<Slider>();
      // The range is set before the value because setting a value clamps it to the range in force.
      slider->min = 10.0f;
      slider->max = 20.0f;
      slider->set_value_without_notify(10.0f);
      // The listener reaches the fixture's vector through the captured this and not through a
      // local of SetUp, so it stays valid after SetUp returns.
      slider->add_listener([&](float v) { changes.push_back(v); });
    });
  }
  World world;
  Slider* slider = nullptr;
  std::vector<float> changes;
};

TEST_F(UiSliderTest, DraggingSetsTheValueFromThePointerAcrossTheRect) {
  // (250 - 100) / 200 is 0.75 of the rect, and 10 + 0.75 * 10 gives 17.5.
  pointer_frame(world, Vec2{250.0f, 120.0f}, true);  // 3/4 of the way
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
  pointer_frame(world, Vec2{150.0f, 300.0f}, true);  // off the rect vertically still follows x
  EXPECT_FLOAT_EQ(slider->value(), 12.5f);
  // Beyond the right edge at 300 the value stops at the maximum. The release that follows at the
  // same place adds no fourth notification.
  pointer_frame(world, Vec2{900.0f, 300.0f}, true);
  EXPECT_FLOAT_EQ(slider->value(), 20.0f);
  pointer_frame(world, Vec2{900.0f, 300.0f}, false);
  pointer_frame(world, Vec2{100.0f, 120.0f}, false);
  EXPECT_FLOAT_EQ(slider->value(), 20.0f) << "hovering after the release changes nothing";
  EXPECT_EQ(changes, (std::vector<float>{17.5f, 12.5f, 20.0f}));

  slider->interactable = false;
  // This is the left edge, which would set 10 if the slider still took input.
  ui_pointer::tap(world, Vec2{100.0f, 120.0f});
  EXPECT_FLOAT_EQ(slider->value(), 20.0f);
}

TEST_F(UiSliderTest, SettingTheValueClampsAndNotifiesOnlyOnChange) {
  // Starting from 10, 25 is clamped to 20 and reported as 20. Setting 20 again is no change and
  // stays silent, and -3 becomes 10. Listeners thus receive the clamped value and not the one
  // asked for.
  slider->set_value(25.0f);
  slider->set_value(20.0f);
  slider->set_value(-3.0f);
  EXPECT_EQ(changes, (std::vector<float>{20.0f, 10.0f}));
  slider->set_value_without_notify(15.0f);
  EXPECT_FLOAT_EQ(slider->value(), 15.0f);
  slider->set_value_without_notify(99.0f);
  EXPECT_FLOAT_EQ(slider->value(), 20.0f);
  EXPECT_EQ(changes.size(), 2u);
}

TEST(UiImage, FillAmountIsClampedToTheUnitRange) {
  World world;
  Image& image = world.create_node("Fill").add_component<Image>();
  // NaN needs its own row: every comparison with it is false, so clamping by comparisons alone
  // would let it through.
  const std::pair<float, float> cases[] = {
      {0.25f, 0.25f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {NAN, 0.0f}};
  for (auto [in, out] : cases) {
    image.set_fill_amount(in);
    EXPECT_FLOAT_EQ(image.fill_amount, out) << in;
  }
}

TEST(UiDrawOrder, CanvasesBySortOrderThenCreationEachTreeInPreOrder) {
  World world;
  auto names = [&] {
    std::string out;
    for (Node* n : world.ui().draw_order()) out += n->name() + ";";
    return out;
  };
  world.build([&](World& w) {
    Node& top = w.create_node("TopCanvas");
    // Created first but drawn last, since the higher sort order outranks creation order. The other
    // two canvases share the default order, so creation decides between them.
    top.add_component<Canvas>().sort_order = 5;
    w.create_node("t1", &top).add_component<UiRect>();
    Node& base = w.create_node("BaseCanvas");
    base.add_component<Canvas>();
    Node& a = w.create_node("a", &base);
    a.add_component<UiRect>();
    Node& group = w.create_node("group", &a);  // no UiRect: not drawn, but its children are
    w.create_node("a1", &group).add_component<UiRect>();
    w.create_node("b", &base).add_component<UiRect>();
    Node& also_base = w.create_node("AlsoBase");
    also_base.add_component<Canvas>();
    w.create_node("c", &also_base).add_component<UiRect>();
    w.create_node("stray").add_component<UiRect>();  // outside any canvas
  });
  EXPECT_EQ(names(), "a;a1;b;c;t1;");
  // Takes a1 out as well, although the group between them has no rect. Disabling just the Canvas
  // component below likewise removes that canvas's whole tree, and both show in the draw order
  // with no frame run in between.
  world.find_active("a")->set_active(false);
  world.find_active("TopCanvas")->get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(names(), "b;c;");
}

struct LayoutCase {
  const char* what;
  Vec2 screen;
  // Weighs the width scale (0) against the height scale (1), relative to 1280x720. A 720x1280
  // window has scales 0.5625 and 1.7778; at 0.5 they combine to 1 as a geometric mean, where a
  // plain average would give about 1.17.
  float match;
  // The position moves the pivot from its anchor point, and the size is added to the span between
  // the anchors. Stretched across the top, a span of 1280 and a size of -40 give a width of 1240,
  // from x 20 to 1260.
  Vec2 anchor_min, anchor_max, pivot, position, size;
  engine::Rect rect;         // reference units
  engine::Rect screen_rect;  // window pixels
};

class UiLayout : public ::testing::TestWithParam<LayoutCase> {};

constexpr Vec2 kCentre{0.5f};
// clang-format off
const std::vector<LayoutCase> kLayoutCases{
  // what, window, match, anchor min / max, pivot, position, size, rect, screen rect
  {"centred, landscape", {1280, 720}, 0.5f, kCentre, kCentre, kCentre, {0, 0}, {100, 50},
   {{590, 335}, {690, 385}}, {{590, 335}, {690, 385}}},
  {"top-left anchor and pivot", {1280, 720}, 0.5f, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50},
   {{10, 20}, {110, 70}}, {{10, 20}, {110, 70}}},
  {"bottom-right, landscape", {1280, 720}, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
   {{1070, 610}, {1270, 710}}, {{1070, 610}, {1270, 710}}},
  {"bottom-right, portrait", {720, 1280}, 0.5f, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
   {{510, 1170}, {710, 1270}}, {{510, 1170}, {710, 1270}}},
  {"stretched with an inset, portrait", {720, 1280}, 0.5f, {0, 0}, {1, 1}, kCentre, {0, 0},
   {-20, -20}, {{10, 10}, {710, 1270}}, {{10, 10}, {710, 1270}}},
  {"stretched across the top", {1280, 720}, 0.5f, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 80},
   {{20, 0}, {1260, 80}}, {{20, 0}, {1260, 80}}},
  {"centred, double-size window", {2560, 1440}, 0.5f, kCentre, kCentre, kCentre, {0, 0},
   {100, 50}, {{590, 335}, {690, 385}}, {{1180, 670}, {1380, 770}}},
  {"width-matched canvas, portrait", {720, 1280}, 0.0f, kCentre, kCentre, kCentre, {0, 0},
   {100, 100}, {{590, 1087.7778f}, {690, 1187.7778f}},
   {{331.875f, 611.875f}, {388.125f, 668.125f}}},
  {"height-matched canvas, portrait", {720, 1280}, 1.0f, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {90, 72},
   {{0, 648}, {90, 720}}, {{0, 1152}, {160, 1280}}},
};
// clang-format on

void expect_rect_near(const engine::Rect& actual, const engine::Rect& expected, const char* what) {
  // The tolerance covers float rounding and expected values written to four decimals, such as
  // 1087.7778.
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f) << what;
}

TEST_P(UiLayout, RectsFollowAnchorsPivotAndTheCanvasScale) {
  const LayoutCase& c = GetParam();
  World world;
  world.set_screen_size(c.screen);
  UiRect* rect = nullptr;
  world.build([&](World& w) {
    Node& canvas = w.create_node("Canvas");
    canvas.add_component<Canvas>().match = c.match;
    rect = &w.create_node("element", &canvas).add_component<UiRect>();
    rect->anchor_min = c.anchor_min;
    rect->anchor_max = c.anchor_max;
    rect->pivot = c.pivot;
    rect->position = c.position;
    rect->size = c.size;
  });
  world.run_frames(1);
  // The first rect is in canvas units and the second is the same rect times the canvas scale. At
  // match 0 in portrait, 590 * 0.5625 gives 331.875.
  expect_rect_near(rect->rect(), c.rect, c.what);
  expect_rect_near(rect->screen_rect(), c.screen_rect, c.what);
}

INSTANTIATE_TEST_SUITE_P(Table, UiLayout, ::testing::ValuesIn(kLayoutCases));

TEST(UiLayoutNesting, ChildrenLayOutInTheirParentRectThroughNodesWithoutOne) {
  World world;
  world.set_screen_size(Vec2{2560.0f, 1440.0f});
  UiRect* child = nullptr;
  world.build([&](World& w) {
    Node& canvas = w.create_node("Canvas");
    canvas.add_component<Canvas>();
    Node& panel = w.create_node("panel", &canvas);
    panel.add_component<UiRect>().at(Vec2{0.0f}, Vec2{100.0f}, Vec2{200.0f}, Vec2{0.0f});
    // Has no rect of its own, so the corner must be laid out against the panel, the nearest
    // ancestor with one.
    Node& group = w.create_node("group", &panel);
    child = &w.create_node("corner", &group)
                 .add_component<UiRect>()
                 .at(Vec2{1.0f}, Vec2{0.0f}, Vec2{50.0f}, Vec2{1.0f});
  });
  // The panel spans 100 to 300 on both axes. The corner's anchor and pivot are both 1, so it ends
  // at 300 and starts at 250: rects are in canvas coordinates and not relative to the parent. The
  // window is twice the reference size, which doubles them on screen.
  expect_rect_near(child->rect(), {{250, 250}, {300, 300}}, "nested");
  expect_rect_near(child->screen_rect(), {{500, 500}, {600, 600}}, "nested, scaled");
}

}  // namespace
