// A walking human plays its stride unbroken while it walks, whatever the frame rate: the walk moves
// it in physics steps, and frames that run none must not count as standing still.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/humans/human_clips.h"
#include "content/humans/walk_cycle.h"
#include "content/scenes/room_builder.h"
#include "engine/animation/clip_player.h"
#include "engine/store/prefs.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

class WalkAtFrameRate : public testing::TestWithParam<int> {};

TEST_P(WalkAtFrameRate, TheStrideAndTheRestTakeTurnsWithoutFlicker) {
  const float frame = 1.0f / static_cast<float>(GetParam());
  content_test::GameWorld g(3);
  engine::LogCapture quiet;
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2, frame);
  // Every walker of the room, shown or not in this level.
  std::vector<engine::ClipPlayer*> walkers;
  for (engine::Node* human :
       pilot::active_room(g.world)->find_child(content::kHumansNode)->children())
    if (human->get_component<content::WalkCycle>()) {
      human->set_active(true);
      walkers.push_back(human->get_component<engine::ClipPlayer>());
    }
  ASSERT_FALSE(walkers.empty());
  g.world.run_frames(2, frame);

  std::vector<std::string> playing(walkers.size());
  std::vector<float> last_switch(walkers.size(), -1.0f);
  std::vector<float> shortest(walkers.size(), 1e9f);
  std::vector<bool> rested(walkers.size(), false);
  // Twenty seconds: walks and waits at the ends (of seconds each) take turns.
  for (int f = 1; f <= GetParam() * 20; ++f) {
    g.world.run_frames(1, frame);
    const float now = static_cast<float>(f) * frame;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      const engine::ClipState* clip = walkers[i]->current();
      const std::string name = clip ? clip->clip->name : "";
      // The gaps between one switch and the next (the first one only settles the start).
      if (name != playing[i] && !playing[i].empty()) {
        if (last_switch[i] >= 0.0f) shortest[i] = std::min(shortest[i], now - last_switch[i]);
        last_switch[i] = now;
      }
      if (name == content::kRestClip) rested[i] = true;
      playing[i] = name;
    }
  }
  for (std::size_t i = 0; i < walkers.size(); ++i) {
    EXPECT_TRUE(rested[i]) << walkers[i]->node().name() << " never rested at an end";
    EXPECT_GE(shortest[i], 1.0f) << walkers[i]->node().name()
                                 << " switched clips within a second at " << GetParam() << " Hz";
  }
}

engine::ClipRef looping(const char* name) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = 1.0f;
  clip->wrap = engine::WrapMode::Loop;
  return clip;
}

TEST(WalkCycle, AHumanRestsOnceItHasStoodStillATenthOfASecondAndNotAFrameSooner) {
  // Frame rates whose frames add up to a tenth of a second exactly.
  const struct {
    int hz;
    int still_frames;
  } cases[] = {{20, 2}, {60, 6}, {120, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    const float frame = 1.0f / static_cast<float>(c.hz);
    engine::World world;
    engine::Node* human = nullptr;
    engine::ClipPlayer* player = nullptr;
    world.build([&](engine::World& w) {
      human = &w.create_node("human");
      player = &human->add_component<engine::ClipPlayer>();
      player->add_clip(looping("Walk"));
      player->add_clip(looping("Rest"));
      human->add_component<content::WalkCycle>().rest_clip = "Rest";
    });
    for (int i = 1; i <= 10; ++i) {
      human->set_local_position({0.01f * static_cast<float>(i), 0.0f, 0.0f});
      world.run_frames(1, frame);
    }
    ASSERT_NE(player->current(), nullptr);
    EXPECT_EQ(player->current()->clip->name, "Walk");
    world.run_frames(c.still_frames - 1, frame);
    EXPECT_EQ(player->current()->clip->name, "Walk") << "rests a frame too soon";
    world.run_frames(1, frame);
    EXPECT_EQ(player->current()->clip->name, "Rest");
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, WalkAtFrameRate, testing::Values(30, 60, 90, 120, 144),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Hz";
                         });

}  // namespace
