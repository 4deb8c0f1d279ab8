/*
 * Follows a human target through idling, being bitten, taking the smash pose and falling when
 * drained. The total stored under HumanNumber plus the human's number is the central shared state:
 * sucking raises it, and BloodUpdate compares it with the capacity and starts the fall once it is
 * reached. The fall switches off the marker and skin collider at once, removes an icon after half
 * a second and shows the skeleton after the length of the fall clip. Idle and smash clips are
 * chosen by their place in the list, fall clips by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "support/bite_scene.h"

namespace {

using bite_test::BiteScene;
using bite_test::BiteSceneTest;
using bite_test::HumanSetup;
using game::GameOver;
using game::PPS;

using Clips = std::vector<std::pair<std::string, float>>;

// The order matters: the last three entries are never drawn for idling, and the last one is the
// smash pose.
const Clips kSixClips{{"IdleA", 1.0f}, {"IdleB", 1.0f},          {"IdleC", 1.0f},
                      {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}};

class Humans : public BiteSceneTest {
 protected:
  bite_test::Human& H(std::size_t i = 0) { return scene->humans[i]; }
  // Takes the setup by value because it overrides the position. One icon is shown so that its
  // later removal can be seen, and one frame runs so that the human clears its old total and picks
  // its idle clip before the test goes on.
  void BuildOne(HumanSetup h) {
    h.position = {10.0f, 0.0f, 0.0f};
    scene->setup.humans = {h};
    scene->Build();
    scene->hub->ShowTargetFromUI(1);
    scene->Frames(1);
  }
  // Drains human i as the bite logic reports it: the stored total reaches the capacity.
  void Drain(std::size_t i = 0) {
    auto& h = H(i);
    // The total has to be stored before BloodUpdate, which reads it from there; in the other order
    // the human would not fall.
    scene->world.prefs().set_float(PPS::HumanNumber + std::to_string(h.blood->human_no),
                                   h.blood->human_blood_capacity);
    h.blood->BloodUpdate(h.blood->human_blood_capacity);
  }
  const engine::ClipState* Playing(std::size_t i = 0) { return H(i).clips->current(); }
};

TEST_F(Humans, AHumanWithFourClipsAlwaysIdlesWithTheFirst) {
  // Four clips less the last three leave one candidate, so no seed may change the result. Each
  // seed needs a new scene, and it must be set before BuildOne runs the frame in which the clip is
  // drawn.
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    scene = std::make_unique<BiteScene>();
    scene->world.random().seed(seed);
    BuildOne(HumanSetup{});
    ASSERT_NE(Playing(), nullptr);
    EXPECT_EQ(Playing()->clip->name, "Idle");
    EXPECT_EQ(Playing()->wrap, engine::WrapMode::Loop);
    EXPECT_FLOAT_EQ(Playing()->speed, 0.7f);
  }
}

TEST_F(Humans, TheIdleClipIsDrawnAmongAllButTheLastThree) {
  std::set<std::string> drawn;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    scene = std::make_unique<BiteScene>();
    scene->world.random().seed(seed);
    HumanSetup h;
    h.clips = kSixClips;
    BuildOne(h);
    drawn.insert(H().animation->idle_clip_name());
    EXPECT_EQ(Playing()->clip->name, H().animation->idle_clip_name());
  }
  // Six clips less three leave three candidates. Equal sets prove both directions: no fall or
  // smash clip was ever drawn, and each idle clip came up at least once in the 40 seeds.
  EXPECT_EQ(drawn, (std::set<std::string>{"IdleA", "IdleB", "IdleC"}));
}

TEST_F(Humans, ABittenHumanNearlyFreezesAndResumesWhenTheContactEnds) {
  // With such large capacities the bite cannot end by filling or draining, so it is the mosquito's
  // leaving that ends it.
  scene->setup.capacity = 1000;
  HumanSetup h;
  h.capacity = 1000.0f;
  BuildOne(h);
  scene->Tap();
  scene->TouchHuman(0);
  scene->FramesUntil([] { return GameOver::isBiting; }, 10);
  scene->Frames(2);
  // The clip is slowed from 0.7 to 0.01 rather than stopped, so it still counts as playing and
  // resumes through a change of speed alone.
  EXPECT_FLOAT_EQ(H().clips->state("Idle")->speed, 0.01f);
  EXPECT_TRUE(H().clips->is_playing("Idle"));
  scene->MoveMosquitoAway();
  scene->FramesUntil([] { return !GameOver::isBiting; }, 10);
  EXPECT_FLOAT_EQ(H().clips->state("Idle")->speed, 0.7f);
}

TEST_F(Humans, ASmashHoldsTheFirstPoseOfTheLastClip) {
  // Neither capacity can be reached here, so the smash, set to 1 s without warning time, is what
  // ends the game. The limit of 200 frames is about 3.3 s.
  scene->setup.capacity = 1000000;
  scene->setup.smash_time = 1.0f;
  scene->setup.warning_time = 0.0f;
  HumanSetup h;
  h.capacity = 1000000.0f;
  BuildOne(h);
  scene->Tap();
  scene->TouchHuman(0);
  scene->FramesUntil([] { return GameOver::isGameOver; }, 200);
  ASSERT_NE(Playing(), nullptr);
  EXPECT_EQ(Playing()->clip->name, "Smash");
  EXPECT_EQ(Playing()->wrap, engine::WrapMode::Loop);
  EXPECT_FLOAT_EQ(Playing()->speed, 0.0f);
  // Half a second later the clip time is still 0: the speed of 0 holds the pose although the clip
  // stays current.
  scene->Frames(30);
  EXPECT_FLOAT_EQ(Playing()->time, 0.0f);
}

struct PoseCase {
  bool sitting, walking, sleeping;
  bool idles;    // plays an idle clip from the first frame
  bool smashes;  // takes the smash pose
};

class HumanPose : public Humans, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(HumanPose, IdleAndSmashFollowTheHumansFlags) {
  HumanSetup h;
  h.sitting = GetParam().sitting;
  h.walking = GetParam().walking;
  h.sleeping = GetParam().sleeping;
  BuildOne(h);
  EXPECT_EQ(H().clips->is_playing("Idle"), GetParam().idles);
  EXPECT_EQ(H().clips->enabled(), !GetParam().sitting);
  // Pausing and resuming come first, so the rows without an idle clip also show that these calls
  // do not spoil the smash pose that follows.
  H().animation->PausedClip();
  H().animation->AfterPauseClip();
  H().animation->SmeshAnimationPlay();
  EXPECT_EQ(H().clips->is_playing("Smash"), GetParam().smashes);
}

// Only the human without flags idles from the start. A sitting human has its clip player off and
// takes no smash pose; walking or sleeping alone allows the pose, but both together do not.
INSTANTIATE_TEST_SUITE_P(Flags, HumanPose,
                         ::testing::ValuesIn(std::vector<PoseCase>{
                             {false, false, false, true, true},
                             {true, false, false, false, false},
                             {false, true, false, false, true},
                             {false, false, true, false, true},
                             {false, true, true, false, false},
                             {true, false, true, false, false},
                         }));

struct FallCase {
  bool sitting, sleeping;
  Clips clips;
  std::string fall_clip;
  // The length of the clip expected as the fall, since the skeleton replaces the body when that
  // time is over.
  float skeleton_after;  // seconds
  // Whether the clip player is on once the fall has begun.
  bool player_on;
};

class HumanFall : public Humans, public ::testing::WithParamInterface<FallCase> {};

TEST_P(HumanFall, PlaysTheFallClipByNameOnceAndShowsTheSkeletonAfterItsLength) {
  HumanSetup h;
  h.sitting = GetParam().sitting;
  h.sleeping = GetParam().sleeping;
  h.clips = GetParam().clips;
  BuildOne(h);
  Drain();
  // No frame has run since Drain, so the fall clip must have been started within BloodUpdate
  // itself.
  const engine::ClipState* fall = H().clips->current();
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ(fall->clip->name, GetParam().fall_clip);
  EXPECT_EQ(fall->wrap, engine::WrapMode::Once);
  EXPECT_FLOAT_EQ(fall->speed, 1.0f);
  EXPECT_EQ(H().clips->enabled(), GetParam().player_on);

  EXPECT_TRUE(H().body_variant->active_self());
  const int frames = scene->FramesUntil([&] { return H().skeleton->active_self(); }, 400);
  // The wait is counted in whole frames, so it may be off by one: a clip of 1.5 s should take 90
  // frames, give or take one.
  EXPECT_NEAR(frames * engine::World::kHeadlessFrame, GetParam().skeleton_after,
              1.5f * engine::World::kHeadlessFrame);
  EXPECT_FALSE(H().body_variant->active_self());
}

// A sitting human idles with its player off and the fall switches it on. One that sits and sleeps
// keeps it off, yet its skeleton must still appear after 2 s, so the wait cannot depend on the
// clip really playing.
INSTANTIATE_TEST_SUITE_P(
    Clips, HumanFall,
    ::testing::ValuesIn(std::vector<FallCase>{
        {false,
         false,
         {{"Idle", 1.0f}, {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}},
         "Death",
         1.5f,
         true},
        {true,
         false,
         {{"Idle", 1.0f}, {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}},
         "Death",
         1.5f,
         true},
        {false,
         true,
         {{"Idle", 1.0f}, {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}},
         "M_SleepingFall",
         2.0f,
         true},
        {true,
         true,
         {{"Idle", 1.0f}, {"Death", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}},
         "M_SleepingFall",
         2.0f,
         false},
        // the last entry of the name counts
        {false,
         false,
         {{"Idle", 1.0f}, {"Death", 1.5f}, {"Death", 0.8f}, {"Smash", 1.0f}},
         "Death",
         0.8f,
         true},
        // without the name, clip 0
        {false,
         false,
         {{"Idle", 1.2f}, {"Fall", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}},
         "Idle",
         1.2f,
         true},
        {false,
         true,
         {{"Idle", 1.2f}, {"Death", 1.5f}, {"Fall", 2.0f}, {"Smash", 1.0f}},
         "Idle",
         1.2f,
         true},
    }));

TEST_F(Humans, AFallClipMissingFromTheListStillEndsTheTargetAndSaysSo) {
  HumanSetup h;
  h.clips = {{"Idle", 1.0f}, {"Fall", 1.5f}, {"M_SleepingFall", 2.0f}, {"Smash", 1.0f}};
  BuildOne(h);
  // Cleared after BuildOne, because the human's first frame still needs this entry as its idle
  // clip.
  H().animation->clips_ani[0] = nullptr;  // no "Death", so the fall would take clip 0
  engine::LogCapture log;
  Drain();
  EXPECT_TRUE(log.contains("has no clip to fall with"));
  EXPECT_FALSE(H().marker->enabled());
  EXPECT_FALSE(H().skin_collider->enabled());
  // 40 frames are about 0.67 s, past the half second after which the icon goes.
  scene->Frames(40);
  EXPECT_EQ(scene->hub->shown_targets(), 0u);
  EXPECT_TRUE(H().body_variant->active_self()) << "no fall clip, no skeleton";
}

TEST_F(Humans, TheFallLogsItsClip) {
  HumanSetup h;
  h.sleeping = true;
  BuildOne(h);
  engine::LogCapture log;
  Drain();
  EXPECT_EQ(log.count("Fall down at sleeping ::::::::::"), 1u);
  // The logged name shows that the sleeping flag picked the clip.
  EXPECT_EQ(log.count("fall ELSE down play   M_SleepingFall"), 1u);
  EXPECT_EQ(log.count("animation playing"), 1u);
}

TEST_F(Humans, ADrainedHumanLosesMarkerColliderAndAfterHalfASecondItsIcon) {
  BuildOne(HumanSetup{});
  ASSERT_TRUE(scene->target_grid->child(0)->active_self());
  // Set by hand to show that the fall ends the bite on its own.
  GameOver::isBiting = true;
  Drain();
  EXPECT_FALSE(GameOver::isBiting);
  EXPECT_FALSE(H().marker->enabled());
  EXPECT_FALSE(H().skin_collider->enabled());
  EXPECT_FLOAT_EQ(scene->blood_cross->fill_amount, 1.0f);

  // 29 frames are about 0.48 s, just before the icon is due to go.
  scene->Frames(29);
  EXPECT_TRUE(scene->target_grid->child(0)->active_self());
  EXPECT_TRUE(H().face_camera);
  const int frames =
      scene->FramesUntil([&] { return !scene->target_grid->child(0)->active_self(); }, 10);
  EXPECT_NEAR((29 + frames) * engine::World::kHeadlessFrame, 0.5f,
              1.5f * engine::World::kHeadlessFrame);
  EXPECT_FLOAT_EQ(scene->blood_cross->fill_amount, 0.0f);
  scene->Frames(1);
  EXPECT_FALSE(H().face_camera) << "the face camera is destroyed";
}

TEST_F(Humans, AHumanFallsOnlyOnce) {
  BuildOne(HumanSetup{});
  engine::LogCapture log;
  Drain();
  scene->Frames(40);
  // The second call compares again, hence two compair lines, but a human that has fallen must not
  // fall or give up an icon again.
  Drain();
  EXPECT_EQ(log.count("Fall animation playingggggggggggggggg"), 1u);
  EXPECT_EQ(log.count("compair :     4           4"), 2u);
  scene->Frames(40);
  EXPECT_EQ(scene->hub->shown_targets(), 0u) << "one icon hidden, no second";
}

TEST_F(Humans, AHumanWhoseTotalIsBelowItsCapacityDoesNotFall) {
  BuildOne(HumanSetup{});
  engine::LogCapture log;
  // The store says 3.5 and the argument 4.0; against a capacity of 4 the human would fall only if
  // the argument counted.
  scene->world.prefs().set_float(PPS::HumanNumber + "1", 3.5f);
  H().blood->BloodUpdate(4.0f);  // the argument is not used: the store decides
  EXPECT_EQ(log.count("compair :     3.5           4"), 1u);
  EXPECT_FALSE(log.contains("Fall animation"));
  EXPECT_TRUE(H().marker->enabled());
}

TEST_F(Humans, ATotalOfFourPointZeroFiveFellsAHumanOfFourInThatFrame) {
  // One frame takes twice the strength, 2 * 2.025 = 4.05, so the total jumps past 4 without ever
  // equalling it. The fall therefore has to start at or above the capacity, not just at an exact
  // match.
  scene->setup.strengths = {2.025f};
  scene->setup.humans = {HumanSetup{4.0f, 1, {10.0f, 0.0f, 0.0f}}};
  scene->Build();
  scene->Tap();
  scene->Frames(1);
  engine::LogCapture log;
  scene->TouchHuman(0);
  scene->FramesUntil([&] { return scene->Sucked(1) > 0.0f; }, 10);
  const float sucked = scene->Sucked(1);
  ASSERT_NEAR(sucked, 4.05f, 1e-5f);
  // The expected text is built from the stored float, because rounding could keep it from printing
  // as 4.05.
  EXPECT_EQ(log.count("compair :     " + engine::format_float(sucked) + "           4"), 1u);
  EXPECT_EQ(log.count("Fall animation playingggggggggggggggg"), 1u);
  EXPECT_EQ(scene->warning->text, "Target Killed !");
}

TEST_F(Humans, EachHumanClearsItsSuckedTotalAtItsFirstFrame) {
  scene->world.prefs().set_float(PPS::HumanNumber + "1", 3.0f);
  scene->world.prefs().set_float(PPS::HumanNumber + "11", 3.0f);
  scene->setup.humans = {HumanSetup{4.0f, 1, {10.0f, 0.0f, 0.0f}},
                         HumanSetup{4.0f, 11, {-10.0f, 0.0f, 0.0f}}};
  scene->Build();
  // Build alone leaves the old total in place; it is the first frame that clears it.
  EXPECT_FLOAT_EQ(scene->Sucked(11), 3.0f);
  scene->Frames(1);
  EXPECT_FLOAT_EQ(scene->Sucked(1), 0.0f);
  EXPECT_FLOAT_EQ(scene->Sucked(11), 0.0f) << "numbers above 10 get their own key";
  EXPECT_FLOAT_EQ(scene->humans[0].blood->totalBlood, 4.0f);
}

TEST_F(Humans, DisableTargetCountsOnlyAMarkerThatWasStillOn) {
  BuildOne(HumanSetup{});
  H().animation->DisableTarget();
  EXPECT_EQ(scene->world.prefs().get_int(PPS::TotalSucking), 1);
  EXPECT_FALSE(H().marker->enabled());
  // The marker is the guard: it is off after the first call, so the second adds nothing and the
  // total stays at 1.
  H().animation->DisableTarget();
  EXPECT_EQ(scene->world.prefs().get_int(PPS::TotalSucking), 1);
  EXPECT_FALSE(scene->world.prefs().has_unsaved_changes());
}

// The result is true while the marker is on and false once the human is drained, so read it as the
// marker's state.
TEST_F(Humans, AlreadySuckedTellsWhetherTheMarkerIsStillOn) {
  BuildOne(HumanSetup{});
  EXPECT_TRUE(H().animation->AlreadySucked());
  Drain();
  EXPECT_FALSE(H().animation->AlreadySucked());
}

TEST_F(Humans, TheMarkerSitsOnTheTargetParentAndTheFaceCameraAtItsHeight) {
  BuildOne(HumanSetup{});
  EXPECT_EQ(H().target->parent(), H().head);
  EXPECT_EQ(H().target->local_position(), engine::Vec3(0.0f));
  H().head->set_local_position({0.0f, 2.5f, 0.0f});
  // The face camera takes over the new height when a frame runs, not when the head is moved.
  scene->Frames(1);
  ASSERT_TRUE(H().face_camera);
  EXPECT_FLOAT_EQ(H().face_camera->position().y, 2.5f);
  EXPECT_FLOAT_EQ(H().face_camera->position().z, 0.3f) << "x and z stay";
}

// Counts activations of its node.
class EnableCounter : public engine::Component {
 public:
  int enables = 0;

 protected:
  void on_enable() override { ++enables; }
};

TEST_F(Humans, ABiteSwitchesTheFaceCameraOffAndOnSoItsActivationRunsAgain) {
  scene->setup.capacity = 1000;
  HumanSetup h;
  h.capacity = 1000.0f;
  BuildOne(h);
  auto& counter = H().face_camera->add_component<EnableCounter>();
  // Read after the component was added, since adding it to an active node may already count as an
  // activation.
  const int before = counter.enables;
  scene->Tap();
  scene->TouchHuman(0);
  scene->FramesUntil([] { return GameOver::isBiting; }, 10);
  EXPECT_EQ(counter.enables, before + 1);
  EXPECT_TRUE(H().face_camera->active_self());
}

TEST_F(Humans, LookAtCameraTurnsItsNodeToTheMainCamera) {
  scene->Build();
  engine::Node* sign = nullptr;
  scene->world.build([&](engine::World& w) {
    sign = &w.create_node("Sign");
    sign->set_position({5.0f, 1.0f, 0.0f});
    sign->add_component<game::LookAtCamera>();
  });
  scene->Frames(2);
  const engine::Vec3 to_camera = glm::normalize(scene->camera_node->position() - sign->position());
  // The dot product of two unit vectors is the cosine of the angle between them, so 1 within 1e-4
  // allows less than one degree. A sign facing away from the camera would give -1.
  EXPECT_NEAR(glm::dot(sign->forward(), to_camera), 1.0f, 1e-4f);
}

}  // namespace
