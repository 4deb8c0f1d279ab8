// The game plays alike at every frame rate: a human drains in the same game time, a swipe turns the
// mosquito as far, and the pilot wins a level, at 30, 60, 90, 120 and 144 frames a second.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "content/kit/tuning.h"
#include "content/scenes/room_builder.h"
#include "engine/physics/collider.h"
#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "game/humans/HumanBloodCapacity.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/mosquito/SteeringSensitivity.h"
#include "pilot/pilot.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;

// The parameter is the frame rate in hertz. Tests step the world through run, so that every frame
// lasts 1 / rate seconds; a bare run_frames would leave out the rate under test.
class FrameRate : public testing::TestWithParam<int> {
 protected:
  float frame() const { return 1.0f / static_cast<float>(GetParam()); }
  void run(int frames) { g_.world.run_frames(frames, frame()); }

  // Level 2 (no instructions), the start screen tapped away, at this test's frame rate.
  void start_level() {
    g_.world.prefs().set_int(game::PPS::LevelNumber, 2);
    ASSERT_TRUE(g_.world.load_scene_now(content::kGameScene));
    run(2);
    const engine::Node* tap = g_.find(content::names::kTap);
    ASSERT_NE(tap, nullptr);
    const engine::Vec2 at = tap->get_component<engine::UiRect>()->screen_rect().centre();
    // Press and release each get a frame of their own, so the game sees the pointer go down and
    // then up.
    g_.world.input().push(at, true);
    run(1);
    g_.world.input().push(at, false);
    run(1);
    ASSERT_NE(g_.find(content::names::kGamePanel), nullptr);
  }

  // The skin box of the first active human, in child order, that has one; null when there is no
  // active room, no humans node or no such human.
  engine::BoxCollider* first_skin() {
    engine::Node* room = pilot::active_room(g_.world);
    engine::Node* humans = room ? room->find_child(content::kHumansNode) : nullptr;
    if (!humans) return nullptr;
    for (engine::Node* human : humans->children())
      if (human->active_self())
        if (engine::Node* skin = human->find_child("SkinCollider"))
          return skin->get_component<engine::BoxCollider>();
    return nullptr;
  }

  GameWorld g_{9};
  engine::LogCapture quiet_;
};

TEST_P(FrameRate, AHumanDrainsInTheSameGameTime) {
  start_level();
  engine::BoxCollider* skin = first_skin();
  ASSERT_NE(skin, nullptr);
  const auto* blood = skin->node().parent()->get_component<game::HumanBloodCapacity>();
  const std::string key = game::SuckedTotalKey(blood->human_no);
  const float capacity = blood->human_blood_capacity;
  ASSERT_GT(capacity, 0.0f);

  engine::Vec3 centre, half, axes[3];
  skin->world_box(centre, half, axes);
  // Putting the mosquito in the middle of the skin box starts the bite without any flying. The
  // loop below allows five seconds of game time for the first blood to be counted.
  game::AllObjectInstance::instance->player->set_position(centre);
  int frames = 0;
  for (int i = 0; i < GetParam() * 5 && g_.world.prefs().get_float(key) <= 0.0f; ++i) run(1);
  ASSERT_GT(g_.world.prefs().get_float(key), 0.0f) << "the bite never began";
  // The frame that brought the first blood already drained some, so counting starts at one. The
  // limit of ten seconds keeps a stalled drain from looping for ever.
  frames = 1;
  for (; frames < GetParam() * 10 && g_.world.prefs().get_float(key) < capacity; ++frames) run(1);

  // Skin 0 drains 120 / 64 units a second.
  const float expected = capacity / (120.0f * content::tuning::kSuckStrength[0]);
  // A drain can only end on a frame boundary, so the measured time may be off by one frame: about
  // 0.033 seconds at 30 Hz, 0.007 at 144. The extra one percent absorbs rounding.
  EXPECT_NEAR(static_cast<float>(frames) * frame(), expected, frame() * 1.01f)
      << frames << " frames at " << GetParam() << " Hz";
}

TEST_P(FrameRate, ASwipeTurnsTheMosquitoAsFar) {
  start_level();
  const auto* movement =
      game::AllObjectInstance::instance->player->get_component<game::MosquitoMovement>();
  const engine::Vec2 screen = g_.world.screen_size();
  // As a window's host measures the pointer.
  g_.world.input().set_axis_scale(engine::pointer_axis_scale(screen));
  const engine::Vec2 start{screen.x * 0.3f, screen.y * 0.45f};
  const float across = screen.y * 0.25f;
  const float before = movement->current_rotation().x;
  // A quarter of the screen's height to the right, in half a second.
  const int frames = GetParam() / 2;
  // The press gets a frame without movement, so the whole swipe is measured from start.
  g_.world.input().push(start, true);
  run(1);
  for (int i = 1; i <= frames; ++i) {
    // Positions are worked out from the start, not added up, so every rate ends at the same point.
    // On a 720-high screen the 180 units are split into 15 steps of 12 at 30 Hz and 72 steps of
    // 2.5 at 144 Hz.
    g_.world.input().push(start + engine::Vec2{across * static_cast<float>(i) / frames, 0.0f},
                          true);
    run(1);
  }
  // Released where the last step ended, so letting go adds no turn.
  g_.world.input().push(start + engine::Vec2{across, 0.0f}, false);
  run(1);
  const float sensitivity = game::SteeringSensitivity(g_.world.prefs());
  // 180 reference units of a 720-high screen.
  EXPECT_NEAR(movement->current_rotation().x - before, game::DragTurnDegrees(sensitivity, 180.0f),
              0.01f)
      << GetParam() << " Hz";
}

TEST_P(FrameRate, ThePilotWinsTheFirstLevel) {
  ASSERT_TRUE(g_.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::Pilot pilot(g_.world, 1, out);
  // Two minutes of game time at most.
  for (int f = 0; f < GetParam() * 120 && !pilot.finished(); ++f) run(1);
  ASSERT_EQ(pilot.reports().size(), 1u) << out.str();
  EXPECT_EQ(pilot.reports()[0].result, "Good job !") << out.str();
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate, testing::Values(30, 60, 90, 120, 144),
                         [](const testing::TestParamInfo<int>& info) {
                           // Names the cases "30Hz" to "144Hz"; GoogleTest accepts only letters,
                           // digits and underscores here.
                           return std::to_string(info.param) + "Hz";
                         });

}  // namespace
