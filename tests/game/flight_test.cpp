/*
 * Runs a headless scene frame by frame to check flight, steering, the following camera and the
 * effect of the selected skin. A test fills scene->setup or the preferences, builds, taps to
 * start, advances frames and compares positions, angles or flags with worked values. The field
 * instructionSpeeed is a gate on forward flight and on the dying drop: 0 holds the mosquito in
 * place, 1 lets it move. GameOver's static flags are shared state that tests both set by hand and
 * read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/store/prefs.h"
#include "engine/ui/input.h"
#include "game/mosquito/SteeringSensitivity.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::BiteSceneTest;
using game::GameOver;
using game::PPS;

// Seconds per frame; 60 frames make one second.
constexpr float kFrame = engine::World::kHeadlessFrame;

class Flight : public BiteSceneTest {
 protected:
  // The setup must be filled before Build uses it, and the tap starts the run. Speed 0 keeps the
  // mosquito in place even where the gate is open, so steering can be checked alone.
  void Play(int level, int speed = 4) {
    scene->setup.level = level;
    scene->setup.forward_speed = speed;
    scene->Build();
    scene->Tap();
    scene->Frames(1);
  }
  engine::Vec3 Where() const { return scene->mosquito->position(); }
};

TEST_F(Flight, OnLevelOneTheMosquitoHoversAndTheControlInstructionShows) {
  Play(1);
  const engine::Vec3 before = Where();
  scene->Frames(60);
  EXPECT_EQ(scene->movement->instructionSpeeed, 0);
  EXPECT_TRUE(scene->control_instruction->active_self());
  EXPECT_FLOAT_EQ(glm::length(Where() - before), 0.0f);
}

TEST_F(Flight, OnOtherLevelsItFliesForwardAtItsSpeed) {
  Play(2, 4);
  EXPECT_EQ(scene->movement->instructionSpeeed, 1);
  EXPECT_FALSE(scene->control_instruction->active_self());
  const engine::Vec3 before = Where();
  scene->Frames(60);
  // One second at speed 4 gives 4 units along z; x must not drift, as no drag has turned the
  // heading.
  EXPECT_NEAR(Where().z - before.z, 4.0f, 1e-3f);
  EXPECT_NEAR(Where().x - before.x, 0.0f, 1e-4f);
}

TEST_F(Flight, WhileBitingItDoesNotMoveAndADragSendsItOnAgain) {
  Play(2, 4);
  // Set by hand, so no human has to be touched. The drag must clear it, and the position is read
  // again afterwards so that only the next frame's flight counts.
  GameOver::isBiting = true;
  const engine::Vec3 before = Where();
  scene->Frames(10);
  EXPECT_FLOAT_EQ(glm::length(Where() - before), 0.0f);
  scene->Drag({1.0f, 0.0f}, 1);
  EXPECT_FALSE(GameOver::isBiting);
  const engine::Vec3 lifted = Where();
  scene->Frames(1);
  EXPECT_GT(Where().z, lifted.z);
}

TEST_F(Flight, ADyingMosquitoDropsAtFiveTimesItsSpeedUntilItsMovementStops) {
  Play(2, 4);
  scene->HitObstacle(2);
  ASSERT_TRUE(GameOver::isDown);
  scene->Frames(1);
  const engine::Vec3 before = Where();
  scene->Frames(30);
  // 30 frames are 0.5 s and the drop speed is 4 * 5 = 20 units per second, so y falls by 10.
  EXPECT_NEAR(Where().y - before.y, -30 * kFrame * 4.0f * 5.0f, 1e-3f);
  EXPECT_NEAR(Where().z - before.z, 0.0f, 1e-4f) << "no forward flight while dying";
  scene->Frames(120);
  ASSERT_FALSE(scene->movement->enabled());
  const engine::Vec3 stopped = Where();
  scene->Frames(30);
  EXPECT_EQ(Where(), stopped);
}

// The drop goes through the same gate as forward flight, so on level one a mosquito that is down
// stays where it was hit.
TEST_F(Flight, WithTheGateClosedADyingMosquitoDoesNotDrop) {
  Play(1, 4);
  scene->HitObstacle(2);
  ASSERT_TRUE(GameOver::isDown);
  const engine::Vec3 before = Where();
  scene->Frames(30);
  EXPECT_EQ(Where(), before);
}

// The gate holds back travel, not steering: current_rotation().x, the yaw, must still grow.
TEST_F(Flight, DragsTurnTheMosquitoEvenWithTheGateClosed) {
  Play(1);
  scene->Drag({30.0f, 0.0f}, 5);
  EXPECT_GT(scene->movement->current_rotation().x, 0.0f);
  EXPECT_FALSE(scene->control_instruction->active_self())
      << "a drag hides the steering instruction";
}

TEST_F(Flight, PitchStaysWithinThirtyDegreesWhateverTheDrags) {
  Play(2, 0);
  scene->Drag({0.0f, 400.0f}, 10);  // pointer down the screen: nose down
  EXPECT_FLOAT_EQ(scene->movement->current_rotation().y, 30.0f);
  EXPECT_NEAR(scene->mosquito->local_euler().x, 30.0f, 1e-2f);
  scene->Drag({0.0f, -400.0f}, 20);
  EXPECT_FLOAT_EQ(scene->movement->current_rotation().y, -30.0f);
  // The node reports the negative pitch as its positive equivalent, -30 + 360 = 330.
  EXPECT_NEAR(scene->mosquito->local_euler().x, 330.0f, 1e-2f);
}

// Axis units that turn this many degrees at sensitivity 60.
float Units(float degrees) { return degrees / game::DragTurnDegrees(60.0f, 1.0f); }

// Turns in degrees, one call each, at sensitivity 60.
struct YawCase {
  std::vector<float> turns;
  float yaw;
};

class YawWrap : public BiteSceneTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(YawWrap, WrapsOnceThenClamps) {
  scene->setup.level = 2;
  scene->setup.forward_speed = 0;
  // Stored before Build, because the mosquito's first activation keeps a sensitivity that is
  // already there, and Units relies on 60.
  scene->world.prefs().set_float(PPS::SpeedUpSensitivity, 60.0f);
  scene->Build();
  scene->Tap();
  scene->Frames(3);
  for (float degrees : GetParam().turns) scene->movement->RotationMosquito(Units(degrees), 0.0f);
  EXPECT_NEAR(scene->movement->current_rotation().x, GetParam().yaw, 1e-3f);
}

// 350 + 20 = 370 wraps to 10, and -365 wraps to -5. 359 is within the limit and stays. 800 loses
// one turn of 360, and the 440 left is clamped to 360; -800 ends at -360 in the same way.
INSTANTIATE_TEST_SUITE_P(Turns, YawWrap,
                         ::testing::ValuesIn(std::vector<YawCase>{
                             {{350.0f, 20.0f}, 10.0f},
                             {{-365.0f}, -5.0f},
                             {{359.0f}, 359.0f},
                             {{800.0f}, 360.0f},
                             {{-800.0f}, -360.0f},
                         }));

TEST_F(Flight, TheFirstDragSetsTheRotationFromTheAccumulatedAnglesAlone) {
  Play(2, 0);
  // This heading is set on the node alone while the accumulated yaw is still 0, so a turn of 5
  // degrees must give a heading of 5, not 95.
  scene->mosquito->set_local_euler({0.0f, 90.0f, 0.0f});
  scene->world.prefs().set_float(PPS::SpeedUpSensitivity, 60.0f);
  scene->movement->RotationMosquito(Units(5.0f), 0.0f);
  const engine::Vec3 f = scene->mosquito->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 5.0f, 1e-2f);
}

TEST_F(Flight, ASpeedUpMakesTheSameDragTurnFaster) {
  Play(2, 0);
  scene->movement->RotationMosquito(6.0f, 0.0f);
  const float slow = scene->movement->current_rotation().x;
  scene->hub->SpeedUp();
  scene->movement->RotationMosquito(6.0f, 0.0f);
  // Subtracting the first turn leaves what the second one added, since the yaw accumulates.
  EXPECT_NEAR(scene->movement->current_rotation().x - slow, slow * 1.5f, 1e-4f)
      << "sensitivity 10 became 15";
}

// The first drag starts a 2 s wait, after which the drag area goes off and the target instruction
// appears. The gate stays at 0 until close_TargetInstruction opens it.
TEST_F(Flight, TheLevelOneInstructionRoutineRunsOncePerLoad) {
  Play(1);
  scene->Drag({5.0f, 0.0f}, 2);
  EXPECT_FALSE(scene->control_instruction->active_self());
  EXPECT_TRUE(scene->drag_area->enabled());
  scene->Frames(110);
  EXPECT_TRUE(scene->drag_area->enabled()) << "1.9 s after the first drag event";
  scene->Frames(8);  // 2 s after it
  EXPECT_FALSE(scene->drag_area->enabled());
  EXPECT_TRUE(scene->target_instruction->active_self());
  EXPECT_EQ(scene->movement->instructionSpeeed, 0);

  // Steering back on with the gate still closed: later drags start nothing.
  scene->drag_area->set_enabled(true);
  scene->target_instruction->set_active(false);
  scene->Drag({5.0f, 0.0f}, 2);
  // 180 frames are 3 s, longer than the routine's 2 s, so a second start would show by now.
  scene->Frames(180);
  EXPECT_TRUE(scene->drag_area->enabled());
  EXPECT_FALSE(scene->target_instruction->active_self());

  scene->menu->close_TargetInstruction();
  EXPECT_EQ(scene->movement->instructionSpeeed, 1);
}

TEST_F(Flight, AHeldDragAfterTheRoutineStillLiftsTheMosquitoButNoLongerTurnsIt) {
  Play(1);
  engine::Vec2 p{640.0f, 360.0f};
  scene->world.input().push(p, true);
  // The pointer stays down for 150 frames, 2.5 s, so the drag area is disabled in the middle of
  // the drag.
  for (int i = 0; i < 150; ++i) {
    p.x += 1.0f;
    scene->world.input().push(p, true);
    scene->Frames(1);
  }
  ASSERT_FALSE(scene->drag_area->enabled());
  const float yaw = scene->movement->current_rotation().x;
  // Both states are put back by hand so that the next pointer move has something to clear, even
  // though the yaw must no longer change.
  GameOver::isBiting = true;
  scene->control_instruction->set_active(true);
  p.x += 50.0f;
  scene->world.input().push(p, true);
  scene->Frames(1);
  EXPECT_FLOAT_EQ(scene->movement->current_rotation().x, yaw);
  EXPECT_FALSE(GameOver::isBiting);
  EXPECT_FALSE(scene->control_instruction->active_self());
}

TEST_F(Flight, OnOtherLevelsTheInstructionRoutineNeverStarts) {
  Play(2, 0);
  scene->Drag({5.0f, 0.0f}, 2);
  scene->Frames(180);
  EXPECT_TRUE(scene->drag_area->enabled());
  EXPECT_FALSE(scene->target_instruction->active_self());
}

TEST_F(Flight, TheFollowingCameraClosesATenthOfDistanceAndHeadingPerStep) {
  // On level one the mosquito hovers, so the camera's goal does not move between the two steps.
  Play(1);
  scene->camera_rig->set_position({0.0f, 0.0f, -40.0f});
  scene->camera_rig->set_rotation(engine::Quat{1.0f, 0.0f, 0.0f, 0.0f});
  scene->mosquito->set_position({0.0f, 0.0f, -30.0f});
  scene->mosquito->set_local_euler({20.0f, 90.0f, 0.0f});  // the pitch must not tilt the camera
  // A frame of 0.02 s makes one follow step. The gap of 10 shrinks by a tenth, from z -40 to -39,
  // and the heading turns by a tenth of 90 degrees, which is 9.
  scene->world.run_frames(1, 0.02f);
  EXPECT_NEAR(scene->camera_rig->position().z, -39.0f, 1e-3f);
  const engine::Vec3 f = scene->camera_rig->forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 180.0f / 3.14159265f, 9.0f, 1e-2f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  // The second step takes a tenth of the remaining 9, hence 0.9 more.
  scene->world.run_frames(1, 0.02f);
  EXPECT_NEAR(scene->camera_rig->position().z, -38.1f, 1e-3f);
}

TEST_F(Flight, TheFollowingCameraWaitsForTheStartTap) {
  scene->Build();
  scene->camera_rig->set_position({0.0f, 0.0f, -40.0f});
  scene->Frames(30);
  EXPECT_FLOAT_EQ(scene->camera_rig->position().z, -40.0f);
}

struct SkinCase {
  int id;
  int shown_model;  // -1: none
  float strength;
  float per_frame;
};

class Skin : public BiteSceneTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(Skin, TheSelectedSkinGivesItsModelAndStrength) {
  scene->world.prefs().set_int(PPS::MosquitoID, GetParam().id);
  // Both capacities are far above one frame's intake, so neither limit cuts the first bite short.
  scene->setup.capacity = 1000;
  scene->setup.humans = {bite_test::HumanSetup{1000.0f, 1, {10.0f, 0.0f, 0.0f}}};
  scene->Build();
  scene->Tap();
  scene->Frames(1);
  for (int i = 0; i < static_cast<int>(scene->models.size()); ++i)
    EXPECT_EQ(scene->models[static_cast<std::size_t>(i)]->active_self(),
              i == GetParam().shown_model)
        << i;
  EXPECT_FLOAT_EQ(scene->property->fly_stongness, GetParam().strength);
  const engine::Animator* expected =
      GetParam().shown_model < 0
          ? nullptr
          : scene->animators[static_cast<std::size_t>(GetParam().shown_model)];
  EXPECT_EQ(scene->property->ani_MosquitoModel.get(), expected);

  scene->TouchHuman(0);
  // The wait ends at the first biting frame, so the totals below hold exactly one frame of
  // sucking: twice the strength, for example 2 * 2 = 4 for skin 1.
  scene->FramesUntil([] { return GameOver::isBiting; }, 10);
  EXPECT_FLOAT_EQ(scene->Sucked(1), GetParam().per_frame);
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), GetParam().per_frame);
}

// A stored skin the game does not have flies as the first: without a model it could never suck.
INSTANTIATE_TEST_SUITE_P(Ids, Skin,
                         ::testing::ValuesIn(std::vector<SkinCase>{{0, 0, 1.0f, 2.0f},
                                                                   {1, 1, 2.0f, 4.0f},
                                                                   {2, 0, 1.0f, 2.0f},
                                                                   {7, 0, 1.0f, 2.0f},
                                                                   {-1, 0, 1.0f, 2.0f}}));

}  // namespace
