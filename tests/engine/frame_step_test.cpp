// The frame step every host drives: when the first scene is built, how long each frame lasts, and
// what the host's view gives the world and the pointer.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "engine/host/frame_step.h"
#include "engine/scene/world.h"
#include "engine/ui/input.h"

namespace {

using engine::FrameStep;
using engine::HostView;
using engine::StepSettings;
using engine::World;

TEST(FrameStep, TheFirstSceneIsBuiltAtTheEndOfTheFirstFrame) {
  World world;
  int builds = 0;
  bool had_service = false;
  int service = 0;
  world.register_scene("First", [&](World& w) {
    ++builds;
    had_service = w.service<int>() != nullptr;
  });
  StepSettings settings;
  settings.first_scene = "First";
  FrameStep step(world, settings);
  EXPECT_EQ(world.scene_loads(), 0) << "nothing is built before the host has provided its services";
  // As a host does: its services come once the step exists, before the first frame.
  world.provide<int>(&service);
  step.frame(std::nullopt, std::nullopt);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(world.scene_name(), "First");
  EXPECT_TRUE(had_service);
  step.frame(std::nullopt, std::nullopt);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(step.frames(), 2);
}

TEST(FrameStep, WithoutAFirstSceneTheWorldKeepsItsOwn) {
  World world;
  FrameStep step(world, StepSettings{});
  step.frame(std::nullopt, std::nullopt);
  EXPECT_EQ(world.scene_loads(), 0);
}

struct LengthCase {
  const char* name;
  int hz;
  int frames_before;
  std::optional<double> elapsed;
  float recorded;  // above 0: a replay dictates the frame
  float expected;
};

const LengthCase kLengths[] = {
    {"fixed frames last 1/hz", 60, 3, std::nullopt, 0.0f, 1.0f / 60.0f},
    {"at another rate too", 144, 3, std::nullopt, 0.0f, 1.0f / 144.0f},
    {"the first frame on a clock lasts 1/hz", 30, 0, 0.5, 0.0f, 1.0f / 30.0f},
    {"later frames last what the clock says", 60, 1, 0.025, 0.0f, 0.025f},
    {"up to the longest frame", 60, 1, 0.1, 0.0f, 0.1f},
    {"and no longer", 60, 1, 0.1001, 0.0f, 0.1f},
    {"a stall is cut to the longest frame", 60, 1, 5.0, 0.0f, 0.1f},
    {"a clock going back is no time", 60, 1, -0.01, 0.0f, 0.0f},
    {"a replay's length wins over the clock", 60, 1, 0.025, 0.03f, 0.03f},
    {"and over the first frame's", 60, 0, 0.025, 0.02f, 0.02f},
    {"a rate of 0 is the default rate", 0, 3, std::nullopt, 0.0f, 1.0f / 60.0f},
};

class FrameLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FrameLength, IsTheOneRuleOfEveryHost) {
  const LengthCase& c = GetParam();
  World world;
  StepSettings settings;
  settings.hz = c.hz;
  if (c.recorded > 0.0f) settings.frame_dt = [&] { return c.recorded; };
  FrameStep step(world, settings);
  for (int i = 0; i < c.frames_before; ++i) step.frame(std::nullopt, 0.04);
  EXPECT_FLOAT_EQ(step.next_dt(c.elapsed), c.expected);
  step.frame(std::nullopt, c.elapsed);
  EXPECT_FLOAT_EQ(world.time().unscaled_delta(), c.expected);
  EXPECT_EQ(step.replaying(), c.recorded > 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLength, ::testing::ValuesIn(kLengths), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

TEST(FrameStep, TheHostsViewSizesTheScreenAndThePointer) {
  World world;
  FrameStep step(world, StepSettings{});
  step.frame(HostView{{640.0f, 360.0f}, 2.0f}, std::nullopt);
  EXPECT_EQ(world.screen_size(), (engine::Vec2{640.0f, 360.0f}));
  EXPECT_FLOAT_EQ(world.input().axis_scale(), 2.0f);
  EXPECT_FLOAT_EQ(world.pixel_density(), 2.0f);
  // Without a view (a headless replay) the world keeps what it was given.
  world.set_screen_size({800.0f, 600.0f});
  world.input().set_axis_scale(0.5f);
  step.frame(std::nullopt, std::nullopt);
  EXPECT_EQ(world.screen_size(), (engine::Vec2{800.0f, 600.0f}));
  EXPECT_FLOAT_EQ(world.input().axis_scale(), 0.5f);
}

TEST(FrameStep, ThePointerTurnsAsFarForTheSameShareOfTheScreensHeight) {
  EXPECT_FLOAT_EQ(engine::pointer_scale({{1280.0f, 720.0f}}), 1.0f);
  EXPECT_FLOAT_EQ(engine::pointer_scale({{800.0f, 600.0f}}), 1.2f);
  EXPECT_FLOAT_EQ(engine::pointer_scale({{3840.0f, 2160.0f}, 2.0f}), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(engine::pointer_scale({{0.0f, 0.0f}}), 0.0f);
}

// A finger turns as far per point (CSS px) on every touch screen as on a 360-point-high phone,
// where a mouse's rule gave 2 units a point: a tablet's finger travels no farther for a turn.
TEST(FrameStep, AFingerTurnsAsFarForTheSameLengthOfDragOnEveryTouchScreen) {
  struct Screen {
    engine::Vec2 points;
    float pixels_per_point;
  };
  const Screen screens[] = {{{740, 360}, 2.0f},  {{844, 390}, 2.275f}, {{932, 430}, 3.0f},
                            {{1024, 768}, 2.0f}, {{1180, 820}, 2.0f},  {{2400, 1080}, 1.0f},
                            {{1280, 720}, 1.0f}};
  for (const Screen& s : screens) {
    const HostView view{s.points * s.pixels_per_point, s.pixels_per_point, true};
    EXPECT_FLOAT_EQ(engine::pointer_scale(view) * s.pixels_per_point, 2.0f) << s.points.y;
  }
  // Today's figure on that phone, as the mouse's rule gave it.
  EXPECT_FLOAT_EQ(engine::pointer_scale({{1480, 720}, 2.0f}) * 2.0f, 2.0f);
  // The mouse keeps its rule, and a desktop window turns as it always did.
  EXPECT_FLOAT_EQ(engine::pointer_scale({{2048, 1536}, 2.0f, false}), 720.0f / 1536.0f);
  EXPECT_FLOAT_EQ(engine::pointer_scale({{1280, 720}, 1.0f, false}), 1.0f);
  EXPECT_FLOAT_EQ(engine::pointer_scale({{1480, 720}, 0.0f, true}), 1.0f) << "no measure";
}

TEST(FrameStep, TheRunIsFinishedWhenItsOwnerSaysSo) {
  World world;
  EXPECT_FALSE(FrameStep(world, StepSettings{}).finished());
  bool over = false;
  StepSettings settings;
  settings.finished = [&] { return over; };
  FrameStep step(world, settings);
  EXPECT_FALSE(step.finished());
  over = true;
  EXPECT_TRUE(step.finished());
}

}  // namespace
