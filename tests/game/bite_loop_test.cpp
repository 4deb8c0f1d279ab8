/*
 * Plays the bite loop of a level in a headless scene, frame by frame, and checks what a biting,
 * smashed or crashed mosquito does to the blood totals, the bars, the camera, the panels and the
 * game flags. A test first adjusts scene->setup, because Play builds the scene from it, then
 * brings about a contact and steps frames. Time is counted in frames: a wait ends when a condition
 * holds, and its frame count times kFrame gives seconds. The flags in GameOver and the result text
 * are static, so they outlive a single scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::BiteSceneTest;
using bite_test::HumanSetup;
using game::GameOver;

// Seconds per frame, used to turn frame counts into times. At 60 frames a second, a tolerance of
// 0.05 s is three frames.
constexpr float kFrame = engine::World::kHeadlessFrame;

// A human that never runs dry and a bar that never fills, for tests of contact time.
void Bottomless(BiteScene& s) {
  // Call this before Play, which builds from the setup. At 2 units a frame even the longest test
  // here, 3720 frames, takes under 7500 units, so neither a drained human nor a full bar cuts the
  // contact short.
  s.setup.capacity = 1000000;
  s.setup.humans = {HumanSetup{1000000.0f, 1, {10.0f, 0.0f, 0.0f}}};
}

class BiteLoop : public BiteSceneTest {
 protected:
  // Builds, starts the level and runs one frame so every component has started.
  void Play() {
    scene->Build();
    scene->hub->ShowTargetFromUI(static_cast<int>(scene->humans.size()));
    scene->Tap();
    scene->Frames(1);
  }
  // Touches human i and returns the number of frames until its first biting frame.
  int BiteHuman(std::size_t i) {
    // Totals are kept per human number, not per index, and two humans may share a number. If blood
    // is already counted under this number, the condition holds from the outset, so the result no
    // longer marks a first biting frame.
    const int n = scene->humans[i].blood->human_no;
    scene->TouchHuman(i);
    return scene->FramesUntil([&] { return scene->Sucked(n) > 0.0f; });
  }
};

TEST_F(BiteLoop, TwoHumansOfFourAreDrainedInTwoFramesEachAndTheFourthBitingFrameWins) {
  Play();
  // Created after Play, so the counts below cover only what the bites log.
  engine::LogCapture log;
  ASSERT_LT(BiteHuman(0), 10);
  EXPECT_FLOAT_EQ(scene->Sucked(1), 2.0f);
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), 2.0f);
  EXPECT_TRUE(GameOver::isBiting);
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 15.0f);
  EXPECT_TRUE(scene->human_bar_holder->active_self());
  // The bar shows what is left: 2 of 4 units after one frame at 2 units a frame.
  EXPECT_FLOAT_EQ(scene->human_bar->fill_amount, 0.5f);
  EXPECT_EQ(scene->movement->ForwardSpeed, 0);
  EXPECT_FALSE(scene->animators[0]->enabled());

  scene->Frames(1);  // second biting frame: the human is drained
  EXPECT_FLOAT_EQ(scene->Sucked(1), 4.0f);
  EXPECT_TRUE(scene->warning->node().active_self());
  EXPECT_EQ(scene->warning->text, "Target Killed !");
  EXPECT_EQ(log.count("Fall animation playingggggggggggggggg"), 1u);
  EXPECT_FALSE(GameOver::isBiting) << "a drained human ends the bite";
  EXPECT_FALSE(scene->humans[0].skin_collider->enabled());
  EXPECT_FALSE(GameOver::isLevelFinish);

  // The bite ended inside the draining frame, but zoom, speed, animator and the human's bar return
  // to their flying state one frame later.
  scene->Frames(1);  // flying again
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
  EXPECT_EQ(scene->movement->ForwardSpeed, scene->setup.forward_speed);
  EXPECT_TRUE(scene->animators[0]->enabled());
  EXPECT_FALSE(scene->human_bar_holder->active_self());

  ASSERT_LT(BiteHuman(1), 10);
  // The bar adds up over humans: 4 units from the first and 2 from the second, still short of the
  // 8 that win.
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), 6.0f);
  EXPECT_FALSE(GameOver::isLevelFinish);
  scene->Frames(1);  // fourth biting frame
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), 8.0f);
  EXPECT_TRUE(GameOver::isLevelFinish);
  EXPECT_FALSE(GameOver::isGameOver);
  EXPECT_FALSE(GameOver::isBiting);
  EXPECT_EQ(game::UIGameover::Gameover_result, "Good job !");
  EXPECT_TRUE(scene->gameover_screen->active_self());
  EXPECT_FALSE(scene->game_screen->active_self());
  EXPECT_FALSE(scene->animators[0]->enabled());
}

TEST_F(BiteLoop, AWonLevelKeepsTheResultPanelShownOnLaterFrames) {
  // Eight units at 2 a frame take four biting frames: the one BiteHuman stops at and the three
  // after it, so human and bar reach their limits together.
  scene->setup.humans = {HumanSetup{8.0f, 1, {10.0f, 0.0f, 0.0f}}};
  Play();
  BiteHuman(0);
  scene->Frames(3);
  ASSERT_TRUE(GameOver::isLevelFinish);
  // Switching back to the game panel by hand must not last: the next frame of a finished level
  // shows the result again.
  scene->hub->ActivatePanel(scene->game_screen->name());
  scene->Frames(1);
  EXPECT_TRUE(scene->gameover_screen->active_self());
  EXPECT_FALSE(scene->game_screen->active_self());
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
}

TEST_F(BiteLoop, AfterTheWinAContactThatGoesOnNeitherCountsNorSmashes) {
  // The bar is full after about 8 of the 100 units, so the win comes while the human still has
  // blood and its collider stays on. A drained human would end the contact and leave nothing to
  // test.
  scene->setup.humans = {HumanSetup{100.0f, 1, {10.0f, 0.0f, 0.0f}}};
  // Short times let the 4 s wait below run well past both the warning second and the smash second.
  scene->setup.smash_time = 2.0f;
  scene->setup.warning_time = 1.0f;
  Play();
  BiteHuman(0);
  scene->FramesUntil([] { return GameOver::isLevelFinish; }, 10);
  ASSERT_TRUE(GameOver::isLevelFinish);
  ASSERT_TRUE(scene->humans[0].skin_collider->enabled())
      << "the human still has blood: the contact goes on";
  scene->Frames(4 * 60);
  EXPECT_FALSE(GameOver::isGameOver);
  EXPECT_FALSE(scene->hand->active_self());
  EXPECT_FALSE(scene->warning->node().active_self());
  EXPECT_FALSE(scene->humans[0].clips->is_playing("Smash"));
  EXPECT_EQ(game::UIGameover::Gameover_result, "Good job !");
  EXPECT_TRUE(scene->gameover_screen->active_self());
}

TEST_F(BiteLoop, TheBarTakesItsRangeFromTheStoredCapacityAtActivation) {
  // Twice the 8 units that win the first test, so a range that ignored the stored capacity would
  // show up.
  scene->setup.capacity = 16;
  Play();
  EXPECT_FLOAT_EQ(scene->blood_bar->min, 0.0f);
  EXPECT_FLOAT_EQ(scene->blood_bar->max, 16.0f);
  EXPECT_FALSE(scene->hand->active_self());
  EXPECT_FALSE(scene->warning->node().active_self());
}

// Amounts of frames like 1/144 s are not exact, so the bar the drained humans fill can end a few
// rounding steps short: a ten-thousandth of the capacity short still wins, a thousandth does not.
TEST_F(BiteLoop, ABarShortOfFullByRoundingStillWinsButOneShortByMoreDoesNot) {
  scene->setup.capacity = 8;
  Play();
  // The value is written straight to the bar, with no bite, and a single frame lets the
  // level-finish test read it.
  scene->blood_bar->set_value(8.0f - 0.008f);
  scene->Frames(1);
  EXPECT_FALSE(GameOver::isLevelFinish) << "a thousandth of the capacity short";
  scene->blood_bar->set_value(8.0f - 0.0008f);
  scene->Frames(1);
  EXPECT_TRUE(GameOver::isLevelFinish) << "a ten-thousandth of the capacity short";
}

// A bite frame that carries a human from below its capacity to 0.1 or more past it.
TEST_F(BiteLoop, AFrameThatOvershootsTheCapacityStillDrainsTheHuman) {
  scene->setup.strengths = {1.5f};  // 3 units a frame: 3, then 6 against a capacity of 4
  Play();
  engine::LogCapture log;
  BiteHuman(0);
  EXPECT_FLOAT_EQ(scene->Sucked(1), 3.0f);
  scene->Frames(1);
  // The total is not cut to the capacity: the human had 1 unit left, yet the whole 3 are added.
  EXPECT_FLOAT_EQ(scene->Sucked(1), 6.0f);
  EXPECT_EQ(scene->warning->text, "Target Killed !");
  EXPECT_EQ(log.count("Fall animation playingggggggggggggggg"), 1u);
  EXPECT_FALSE(GameOver::isBiting);
  EXPECT_FALSE(scene->humans[0].skin_collider->enabled());
}

// A human sharing the number of a drained human finds its total already past the capacity.
TEST_F(BiteLoop, ATotalAlreadyPastTheCapacityEndsEachBitingFrameAfterTheBookkeeping) {
  scene->setup.strengths = {1.5f};
  // Both humans carry number 1 and so share one total, although each has its own collider.
  scene->setup.humans = {HumanSetup{4.0f, 1, {10.0f, 0.0f, 0.0f}},
                         HumanSetup{4.0f, 1, {-10.0f, 0.0f, 0.0f}}};
  Play();
  BiteHuman(0);
  // One frame drains the first human, at 6 units, and one more returns the camera to its flying
  // view.
  scene->Frames(2);
  ASSERT_FLOAT_EQ(scene->Sucked(1), 6.0f);
  ASSERT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
  // Cleared so that a repeated kill report would be noticed.
  scene->warning->text = "";
  engine::LogCapture log;

  scene->TouchHuman(1);
  // BiteHuman would not do here, since its condition, a total above zero, already holds. Waiting
  // for more than 6 finds the second human's first biting frame.
  scene->FramesUntil([&] { return scene->Sucked(1) > 6.0f; });
  EXPECT_FLOAT_EQ(scene->Sucked(1), 9.0f);
  // The bar held 6 and gains 3, which is cut to 8. The level is therefore full in this frame,
  // though not yet finished.
  EXPECT_FLOAT_EQ(scene->blood_bar->value(), 8.0f) << "the bar holds at its maximum";
  EXPECT_EQ(scene->warning->text, "") << "no second report";
  EXPECT_FALSE(log.contains("compair"));
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f) << "the frame ended before the zoom";
  EXPECT_FALSE(GameOver::isLevelFinish) << "the frame ended before the level-finish test";
  EXPECT_TRUE(GameOver::isBiting);
  EXPECT_EQ(scene->movement->ForwardSpeed, 0);

  // Leaving the skin is what ends this bite, as the early end of each biting frame skips the
  // level-finish test.
  scene->MoveMosquitoAway();
  scene->FramesUntil([] { return !GameOver::isBiting; });
  scene->Frames(1);
  EXPECT_TRUE(GameOver::isLevelFinish) << "the first frame after the bite finds the bar full";
}

TEST_F(BiteLoop, TheWarningShowsAtItsSecondAndTheSmashComesAtTheSmashSecond) {
  Bottomless(*scene);
  Play();
  const int to_contact = BiteHuman(0);
  ASSERT_LT(to_contact, 10);
  // The contact began in the physics step of the frame that first sucked.
  const int to_warning = scene->FramesUntil([&] { return scene->warning->node().active_self(); });
  EXPECT_EQ(scene->warning->text, "Watch out..!!");
  // Counting starts at the first biting frame, and the warning is due at 3 s, about 180 frames
  // later.
  EXPECT_NEAR(to_warning * kFrame, 3.0f, 0.05f);
  EXPECT_FALSE(GameOver::isGameOver);

  const int to_smash = scene->FramesUntil([] { return GameOver::isGameOver; });
  // The second wait starts at the warning, so both counts are added to get the time since contact.
  EXPECT_NEAR((to_warning + to_smash) * kFrame, 5.0f, 0.05f);
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 30.0f) << "the frame that starts the smash";
  EXPECT_TRUE(GameOver::isDown);
  EXPECT_FALSE(GameOver::isBiting);
  EXPECT_EQ(scene->warning->text, "Watch out..!!") << "the label keeps its last text";
}

TEST_F(BiteLoop, TheSmashShowsTheResultThreeAndAHalfSecondsAfterItsFrame) {
  Bottomless(*scene);
  Play();
  BiteHuman(0);
  // The smash is due after about 300 frames; the limit of 400 keeps a missing smash from running
  // on, and the assertion then reports it.
  scene->FramesUntil([] { return GameOver::isGameOver; }, 400);
  ASSERT_TRUE(GameOver::isGameOver);
  EXPECT_TRUE(scene->hand->active_self()) << "the contact already showed the hand";
  EXPECT_EQ(scene->whack_sound->play_count(), 0);

  // One frame more than the 30 that make half a second, so rounding in the summed frame times
  // cannot leave the wait just unfinished.
  scene->Frames(31);  // 0.5 s
  EXPECT_EQ(scene->whack_sound->play_count(), 1);
  EXPECT_TRUE(scene->animators[0]->get_bool("isDeath"));
  EXPECT_TRUE(scene->movement->enabled());
  scene->Frames(90);  // 2.0 s
  EXPECT_FALSE(scene->movement->enabled());
  EXPECT_TRUE(scene->mos_blood->active_self());
  EXPECT_FALSE(scene->gameover_screen->active_self());

  const int rest = scene->FramesUntil([&] { return scene->gameover_screen->active_self(); }, 200);
  // The frames of all three waits are added, since the 3.5 s run from the smash frame and not from
  // the last check.
  EXPECT_NEAR((31 + 90 + rest) * kFrame, 3.5f, 1.5f * kFrame);
  EXPECT_EQ(game::UIGameover::Gameover_result, "You smashed !");
  EXPECT_EQ(scene->whack_sound->play_count(), 1);
}

TEST_F(BiteLoop, ASmashTimeOfSixtyNeverSmashesBecauseTheSecondsWrap) {
  Bottomless(*scene);
  // The contact clock's seconds run from 0 to 59, so a smash second of 60 is not reached.
  scene->setup.smash_time = 60.0f;
  scene->setup.warning_time = 1.0f;
  Play();
  BiteHuman(0);
  int warnings_after_wrap = 0;
  // 62 s of contact, long enough for the clock to pass through second 1 again after the wrap at
  // 60.
  for (int f = 0; f < 62 * 60; ++f) {
    // Hidden before the step, so a label that is active afterwards was shown by that very frame
    // and is not left over from an earlier one.
    scene->warning->node().set_active(false);
    scene->Frames(1);
    // Warnings of the first minute are left out; just those later than 60 s prove the wrap.
    if (f > 60 * 60 && scene->warning->node().active_self()) ++warnings_after_wrap;
  }
  EXPECT_FALSE(GameOver::isGameOver);
  EXPECT_GT(warnings_after_wrap, 0) << "second 61 counts as second 1 again";
}

TEST_F(BiteLoop, ANewContactRestartsTheContactClock) {
  Bottomless(*scene);
  Play();
  BiteHuman(0);
  scene->Frames(120);  // 2 s on the skin
  scene->MoveMosquitoAway();
  // The old contact has to be over before the next touch, or it would simply go on with its clock
  // running.
  scene->FramesUntil([] { return !GameOver::isBiting; });
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
  BiteHuman(0);
  const int to_smash = scene->FramesUntil([] { return GameOver::isGameOver; }, 600);
  // A clock carried over from the first contact would smash about 3 s after the second touch,
  // since 2 s had already passed.
  EXPECT_NEAR(to_smash * kFrame, 5.0f, 0.05f);
}

TEST_F(BiteLoop, ADragEndsTheSuckingButNotTheContactClock) {
  Bottomless(*scene);
  scene->setup.level = 2;
  scene->setup.forward_speed = 0;
  Play();
  BiteHuman(0);
  // With the first biting frame and the single step below, this makes the 60 frames used in the
  // sum at the end.
  scene->Frames(58);
  const float before = scene->Sucked(1);
  scene->Frames(1);
  const float sucked = scene->Sucked(1);
  // Measured from two neighbouring frames, so the check does not depend on the bite strength of
  // this level.
  const float per_frame = sucked - before;
  scene->Drag({1.0f, 0.0f}, 3);  // 5 frames
  EXPECT_FALSE(GameOver::isBiting);
  scene->Frames(1);
  // Six frames have passed since the last reading, but the total grew by just one frame's worth.
  EXPECT_FLOAT_EQ(scene->Sucked(1), sucked + per_frame)
      << "the press frame, before the finger moves, still sucks; no blood moves once the drag "
         "lifted the mosquito";
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 60.0f);
  const int to_smash = scene->FramesUntil([] { return GameOver::isGameOver; }, 600);
  // The drag does not reset the clock: 66 frames, or 1.1 s, are already spent, which leaves about
  // 3.9 s until the smash. A restarted clock would take the full 5 s from here.
  EXPECT_NEAR((60 + 5 + 1 + to_smash) * kFrame, 5.0f, 0.05f);
}

TEST_F(BiteLoop, TheHumansOwnBarShowsWhatIsLeftFrameByFrame) {
  // A human of 8 units at 2 a frame: a reversed fill (sucked / total) agrees only at one half.
  scene->setup.capacity = 16;
  scene->setup.humans = {HumanSetup{8.0f, 1, {10.0f, 0.0f, 0.0f}},
                         HumanSetup{8.0f, 2, {-10.0f, 0.0f, 0.0f}}};
  Play();
  ASSERT_LT(BiteHuman(0), 10);
  // Starts with the fill of the first biting frame, 6 of 8 units left or 0.75; the loop adds the
  // next two.
  std::vector<float> fills{scene->human_bar->fill_amount};
  for (int i = 0; i < 2; ++i) {
    scene->Frames(1);
    fills.push_back(scene->human_bar->fill_amount);
  }
  // Exact comparison works because quarters have an exact float value. A reversed fill would give
  // 0.25, 0.5, 0.75.
  EXPECT_EQ(fills, (std::vector<float>{0.75f, 0.5f, 0.25f}));
}

TEST_F(BiteLoop, ASecondObstacleHitSetsTheShakeTimeAgainInsteadOfAddingToIt) {
  Bottomless(*scene);
  Play();
  scene->TouchObstacle();
  scene->FramesUntil([&] { return scene->device.vibrations > 0; }, 10);
  // The mosquito has to leave the obstacle so that the next touch is a new hit.
  scene->MoveMosquitoAway();
  // A few frames use up part of the half second, leaving about 0.4 s. Adding to that would give
  // about 0.9 s, clearly apart from a fresh 0.5 s.
  scene->Frames(5);
  const float left = scene->shake->shakeDuration;
  ASSERT_GT(left, 0.0f) << "still shaking from the first hit";
  scene->TouchObstacle();
  scene->FramesUntil([&] { return scene->device.vibrations > 1; }, 10);
  EXPECT_FLOAT_EQ(scene->shake->shakeDuration, 0.5f - kFrame)
      << "a fresh half second, not " << left << " more";
}

TEST_F(BiteLoop, TheFirstObstacleHitShakesAndVibratesAndTheSecondKillsAfterItsTimings) {
  Play();
  scene->TouchObstacle();
  scene->FramesUntil([&] { return scene->device.vibrations > 0; }, 10);
  EXPECT_EQ(scene->device.vibrations, 1);
  EXPECT_FLOAT_EQ(scene->shake->shakeDuration, 0.5f - kFrame)
      << "set in the physics step, run down in the frame";
  EXPECT_FALSE(GameOver::isGameOver) << "the first hit costs nothing more";
  scene->MoveMosquitoAway();
  // About 0.67 s, longer than the shake. The duration stops at zero and does not run below it.
  scene->Frames(40);
  EXPECT_FLOAT_EQ(scene->shake->shakeDuration, 0.0f);

  scene->TouchObstacle();
  scene->FramesUntil([] { return GameOver::isGameOver; }, 10);
  EXPECT_EQ(scene->device.vibrations, 2);
  EXPECT_TRUE(GameOver::isDown);
  EXPECT_EQ(scene->movement->ForwardSpeed, 0);

  // The obstacle loss runs on a shorter schedule than the smash: the result is due about 2.8 s
  // after the hit instead of 3.5 s.
  scene->Frames(19);  // 0.32 s after the hit
  EXPECT_TRUE(scene->animators[0]->get_bool("isDeath"));
  EXPECT_EQ(scene->whack_sound->play_count(), 0) << "no whack for an obstacle";
  scene->Frames(90);  // 1.82 s
  EXPECT_FALSE(scene->movement->enabled());
  EXPECT_TRUE(scene->mos_blood->active_self());
  EXPECT_FALSE(scene->hand->active_self());
  EXPECT_FALSE(scene->gameover_screen->active_self());
  const int rest = scene->FramesUntil([&] { return scene->gameover_screen->active_self(); }, 200);
  // The hit came in a physics step before the frame's update.
  EXPECT_NEAR((19 + 90 + rest) * kFrame, 2.8f, 1.5f * kFrame);
  EXPECT_EQ(game::UIGameover::Gameover_result, "Level failed !!");
  EXPECT_FLOAT_EQ(scene->camera->field_of_view, 15.0f);
}

TEST_F(BiteLoop, ThirdAndLaterObstacleHitsStartNoSecondLoss) {
  Play();
  scene->HitObstacle(3);
  EXPECT_EQ(scene->device.vibrations, 3);
  // The second hit started the loss routine. The third still vibrates but adds no routine beside
  // it.
  EXPECT_EQ(scene->game_over->running_routines(), 1u);
  // Three seconds, past the 2.8 s at which the result of an obstacle loss appears.
  scene->Frames(180);
  EXPECT_EQ(game::UIGameover::Gameover_result, "Level failed !!");
  // One routine only: the result panel was shown once and the game stays lost.
  EXPECT_TRUE(GameOver::isGameOver);
}

TEST_F(BiteLoop, WithVibrationOffNoHitVibrates) {
  // Here a stored 1 turns vibration off. It is set before Play so that the level starts with it.
  scene->world.prefs().set_int(game::PPS::VibrationSetting, 1);
  Play();
  scene->HitObstacle(2);
  // Shows that both hits did land, so the zero below means silence and not a missed contact.
  EXPECT_TRUE(GameOver::isGameOver);
  EXPECT_EQ(scene->device.vibrations, 0);
}

TEST_F(BiteLoop, ActivationClearsTheFlagsLeftByThePreviousLevel) {
  // The flags are static and would carry a lost or finished state into the next level. All four
  // are raised before the scene is built, so only the start of the level can have cleared them.
  GameOver::isDown = true;
  GameOver::isGameOver = true;
  GameOver::isLevelFinish = true;
  GameOver::isBiting = true;
  Play();
  EXPECT_FALSE(GameOver::isDown);
  EXPECT_FALSE(GameOver::isGameOver);
  EXPECT_FALSE(GameOver::isLevelFinish);
  EXPECT_FALSE(GameOver::isBiting);
}

}  // namespace
