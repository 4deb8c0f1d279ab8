// The steering hint's hand shows every way a drag steers: one swing sideways, one up and down, in
// turn, each starting and ending where the hand rests.

#include "content/screens/swipe_hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace {

using engine::Vec2;

TEST(SwipeHint, SwingsSidewaysThenUpAndDownInTurnFromWhereItRests) {
  engine::World world;
  engine::Node& hand = world.create_node("Hand");
  auto& rect = hand.add_component<engine::UiRect>();
  const Vec2 rest{10.0f, -52.0f};
  rect.position = rest;
  auto& hint = hand.add_component<content::SwipeHint>();
  hint.distance = 120.0f;
  hint.rise = 40.0f;
  hint.per_second = 0.5f;  // one swing every two seconds

  // Per swing, how far it went along each axis.
  struct Swing {
    float x = 0.0f;
    float y = 0.0f;
  };
  Swing swings[4];
  const int frames_per_swing = 120;
  for (int frame = 0; frame < 4 * frames_per_swing; ++frame) {
    world.run_frames(1, 1.0f / 60.0f);
    const float cycles = static_cast<float>(world.time().unscaled_time()) * hint.per_second;
    const int swing = std::min(3, static_cast<int>(std::floor(cycles)));
    Swing& s = swings[swing];
    s.x = std::max(s.x, std::abs(rect.position.x - rest.x));
    s.y = std::max(s.y, std::abs(rect.position.y - rest.y));
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const bool sideways = i % 2 == 0;
    EXPECT_NEAR(swings[i].x, sideways ? 120.0f : 0.0f, 1.0f);
    EXPECT_NEAR(swings[i].y, sideways ? 0.0f : 40.0f, 1.0f);
  }
  // At a whole number of swings it is back at rest, so no leg jumps.
  world.run_frames(1, 4.0f - static_cast<float>(world.time().unscaled_time()));
  EXPECT_NEAR(rect.position.x, rest.x, 0.5f);
  EXPECT_NEAR(rect.position.y, rest.y, 0.5f);
}

}  // namespace
