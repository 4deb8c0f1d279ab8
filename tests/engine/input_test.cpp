/*
 * Checks how raw pointer samples become per-frame motion, position and hold state. Each test
 * pushes a batch of samples and runs one frame, while a component in the same world records the
 * axes it reads in its update. The expected values are therefore indexed by frame and already
 * include the 0.5 scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/input.h"

namespace {

using engine::Component;
using engine::Vec2;
using engine::World;

// What game code sees of the axes during its frame update.
class AxisReader : public Component {
 public:
  std::vector<Vec2> axes;
  void update() override {
    // Appends even when nothing moved, so an index into axes is a frame number.
    axes.emplace_back(world().input().motion_x(), world().input().motion_y());
  }
};

class PointerAxes : public ::testing::Test {
 protected:
  void SetUp() override {
    world.input().set_axis_scale(0.5f);
    world.build([&](World& w) { reader = &w.create_node("reader").add_component<AxisReader>(); });
  }
  void frame(std::vector<engine::PointerSample> samples) {
    // The whole batch goes in before the frame runs, so it counts as one frame's input.
    for (const auto& s : samples) world.input().push(s.position, s.down);
    world.run_frames(1);
  }
  World world;
  AxisReader* reader = nullptr;
};

TEST_F(PointerAxes, MotionIsThisFramesPixelsRightAndUpTimesTheScale) {
  frame({{{100, 100}, true}});
  frame({{{110, 95}, true}});                      // right 10, up 5 (window y grows downwards)
  frame({});                                       // no sample: no motion, still held
  frame({{{112, 96}, true}, {{130, 120}, true}});  // only where the frame ends counts
  ASSERT_EQ(reader->axes.size(), 4u);
  EXPECT_EQ(reader->axes[0], Vec2(0.0f, 0.0f));
  EXPECT_EQ(reader->axes[1], Vec2(5.0f, 2.5f));
  EXPECT_EQ(reader->axes[2], Vec2(0.0f, 0.0f));
  // From (110, 95) to (130, 120): 20 * 0.5 right, 25 * 0.5 down.
  EXPECT_EQ(reader->axes[3], Vec2(10.0f, -12.5f));
  EXPECT_TRUE(world.input().held());
  EXPECT_EQ(world.input().position(), Vec2(130.0f, 120.0f));
}

TEST_F(PointerAxes, ATouchLandingElsewhereIsNotMotion) {
  frame({{{100, 100}, true}});
  frame({{{100, 100}, false}});
  frame({{{600, 400}, true}});
  frame({{{604, 400}, true}});
  // The jumps to 700 and 300 are dropped; 300 to 302 leaves 2 * 0.5 = 1.
  frame({{{700, 400}, false}, {{300, 300}, true}, {{302, 300}, true}});
  ASSERT_EQ(reader->axes.size(), 5u);
  EXPECT_EQ(reader->axes[2], Vec2(0.0f, 0.0f));
  EXPECT_EQ(reader->axes[3], Vec2(2.0f, 0.0f));
  EXPECT_EQ(reader->axes[4], Vec2(1.0f, 0.0f)) << "measured from the frame's last press";
}

TEST_F(PointerAxes, HoverMotionCountsAndReleaseEndsTheHold) {
  frame({{{10, 10}, false}});
  frame({{{30, 10}, false}});
  EXPECT_EQ(reader->axes.back(), Vec2(10.0f, 0.0f));
  EXPECT_FALSE(world.input().held());
  // A tap within one frame ends up not held, yet both samples stay readable afterwards.
  frame({{{30, 10}, true}, {{30, 10}, false}});
  EXPECT_FALSE(world.input().held());
  EXPECT_EQ(world.input().samples().size(), 2u);
}

}  // namespace
