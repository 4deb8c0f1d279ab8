/*
 * These tests run animation at three levels: AnimationClip::sample poses a node tree at a given
 * time, ClipPlayer keeps a time and speed per named clip, and Animator picks a clip from bool
 * parameters. The player and animator are driven by world.run_frames, where a frame is a sixtieth
 * of a second, so 30 frames are half a second. Most clips move a node along x in a straight line,
 * which lets a test read the clip's time from the node's position. Calls such as play() or
 * set_bool() show in the pose once frames run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::Channel;
using engine::ClipPlayer;
using engine::ClipRef;
using engine::Node;
using engine::Vec3;
using engine::World;
using engine::WrapMode;

// Time is summed from many float frame steps, so results are compared with a small tolerance.
constexpr float kEps = 1e-3f;

// A clip moving the root along x from `from` to `to` over its length.
ClipRef slide(const std::string& name, float length, WrapMode wrap, float from, float to) {
  // With two keys and a straight line between them, x gives the time away: a clip from 100 to 200
  // over 0.5 s stands at 120 after 0.1 s. The empty path means the node being animated itself.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->wrap = wrap;
  clip->tracks.push_back(
      {"", Channel::Position, {{0.0f, Vec3{from, 0, 0}}, {length, Vec3{to, 0, 0}}}});
  return clip;
}

float x_of(const Node& n) { return n.local_position().x; }

TEST(AnimationClipSample, InterpolatesKeysHoldsTheEndsAndResolvesPathsByExactName) {
  World world;
  Node& root = world.create_node("root");
  Node& arm = root.create_child("Arm");
  Node& hand = arm.create_child("Hand");
  // A sibling that differs in case alone. If paths matched loosely, the "Arm" scale track could
  // land here and change the 7.
  root.create_child("arm").set_local_scale(Vec3{7.0f});  // names are case-sensitive
  AnimationClip clip;
  clip.length = 2.0f;
  // Paths are relative to the sampled root, with a slash between levels, and rotation keys are
  // Euler angles in degrees. The last two tracks, one with no such node and one with no keys, must
  // be passed over without harm to the others.
  clip.tracks = {
      {"", Channel::Position, {{0.0f, Vec3{0}}, {1.0f, Vec3{10, 0, 0}}, {2.0f, Vec3{10, 20, 0}}}},
      {"Arm", Channel::Scale, {{0.5f, Vec3{1}}, {1.5f, Vec3{3}}}},
      {"Arm/Hand", Channel::Rotation, {{0.0f, Vec3{0}}, {2.0f, Vec3{0, 90, 0}}}},
      {"Arm/Missing", Channel::Position, {{0.0f, Vec3{99}}}},
      {"Arm", Channel::Position, {}},
  };
  struct Case {
    float t;
    Vec3 position;
    float scale;
    float yaw;
  };
  // Times outside the keys hold the nearest end: -1 gives the first pose and 3 the last. In
  // between, at 1.0 the scale is half way from its key at 0.5 to that at 1.5, so 2; at 0.5 the yaw
  // is a quarter of 90, so 22.5.
  const Case cases[] = {
      {-1.0f, {0, 0, 0}, 1.0f, 0.0f},   {0.5f, {5, 0, 0}, 1.0f, 22.5f},
      {1.0f, {10, 0, 0}, 2.0f, 45.0f},  {1.5f, {10, 10, 0}, 3.0f, 67.5f},
      {3.0f, {10, 20, 0}, 3.0f, 90.0f},
  };
  for (const Case& c : cases) {
    clip.sample(root, c.t);
    EXPECT_NEAR(glm::distance(root.local_position(), c.position), 0.0f, kEps) << "t=" << c.t;
    EXPECT_NEAR(arm.local_scale().x, c.scale, kEps) << "t=" << c.t;
    const engine::Quat expected = engine::euler(0.0f, c.yaw, 0.0f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 rather than the components.
    EXPECT_NEAR(std::abs(glm::dot(hand.local_rotation(), expected)), 1.0f, 1e-5f) << "t=" << c.t;
  }
  EXPECT_EQ(arm.local_position(), Vec3{0.0f})
      << "an empty track and an unresolved path change nothing";
  EXPECT_EQ(root.find_child("arm")->local_scale(), Vec3{7.0f});
}

// Walk gives x = 10 * time and wraps after 1 s; Die gives x = 100 + 200 * time and ends at 0.5 s.
// Their ranges do not overlap, so x also tells which clip posed the node.
class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.build([&](World& w) {
      node = &w.create_node("human");
      player = &node->add_component<ClipPlayer>();
      player->add_clip(slide("Walk", 1.0f, WrapMode::Loop, 0.0f, 10.0f));
      player->add_clip(slide("Die", 0.5f, WrapMode::Once, 100.0f, 200.0f));
    });
  }
  World world;
  Node* node = nullptr;
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlayByNameStopsTheOthersAndAnUnknownNameChangesNothing) {
  ASSERT_TRUE(player->play("Walk"));
  world.run_frames(30);
  EXPECT_NEAR(x_of(*node), 5.0f, kEps);
  ASSERT_TRUE(player->play("Die"));
  EXPECT_FALSE(player->is_playing("Walk"));
  EXPECT_TRUE(player->is_playing("Die"));
  // Six frames are 0.1 s, a fifth of Die, so x is 120: Die began at its own start, not at Walk's
  // 0.5 s.
  world.run_frames(6);
  EXPECT_NEAR(x_of(*node), 120.0f, kEps);

  engine::LogCapture log;
  EXPECT_FALSE(player->play("Fly"));
  EXPECT_TRUE(log.contains("Fly"));
  EXPECT_TRUE(player->is_playing("Die"));
  EXPECT_EQ(player->current()->clip->name, "Die");
}

TEST_F(ClipPlayerTest, PlayingTheClipAlreadyPlayingKeepsItsTime) {
  player->play("Walk");
  world.run_frames(30);
  player->play("Walk");
  // A rewind in the second play() would leave 0.1 here instead of 0.6.
  world.run_frames(6);
  EXPECT_NEAR(player->state("Walk")->time, 0.6f, kEps);
}

TEST_F(ClipPlayerTest, AOnceClipHoldsItsLastPoseAndStopsPlaying) {
  player->play("Die");
  world.run_frames(29);
  EXPECT_TRUE(player->is_playing());
  world.run_frames(1);  // 30 frames: exactly the clip's length
  EXPECT_FALSE(player->is_playing());
  EXPECT_NEAR(x_of(*node), 200.0f, kEps);
  EXPECT_NEAR(player->state("Die")->time, 0.5f, kEps);
  world.run_frames(20);
  EXPECT_NEAR(x_of(*node), 200.0f, kEps);
  EXPECT_FALSE(player->is_playing("Die"));

  player->play("Die");  // ended, so it plays again from the start
  // Three frames from the start are 0.05 s, a tenth of the clip.
  world.run_frames(3);
  EXPECT_NEAR(x_of(*node), 110.0f, kEps);
}

TEST_F(ClipPlayerTest, ALoopClipWrapsAndKeepsPlaying) {
  player->play("Walk");
  // 75 frames are 1.25 s, which wraps to 0.25.
  world.run_frames(75);
  EXPECT_TRUE(player->is_playing());
  EXPECT_NEAR(player->state("Walk")->time, 0.25f, kEps);
  EXPECT_NEAR(x_of(*node), 2.5f, kEps);
}

TEST_F(ClipPlayerTest, EachClipHasItsOwnSpeedAndScaledTimeDrivesIt) {
  // Speed belongs to the clip's state and can be set before the clip plays. Fifteen frames at
  // speed 2 cover 0.5 s.
  player->state("Walk")->speed = 2.0f;
  player->play("Walk");
  world.run_frames(15);
  EXPECT_NEAR(x_of(*node), 5.0f, kEps);
  player->play("Die");
  world.run_frames(15);
  EXPECT_NEAR(x_of(*node), 150.0f, kEps) << "the other clip keeps speed 1";
  // Die stands at 0.25 s. Six frames at half time scale add 0.05 s, so x goes from 150 to 160.
  world.time().set_time_scale(0.5f);
  world.run_frames(6);
  EXPECT_NEAR(x_of(*node), 160.0f, kEps);
}

TEST_F(ClipPlayerTest, SpeedZeroShowsAndHoldsTheCurrentPose) {
  // Moving the node away first shows that a frozen clip still writes its pose; otherwise the node
  // would stay at 7.
  node->set_local_position(Vec3{7.0f});
  player->state("Walk")->speed = 0.0f;
  player->play("Walk");
  world.run_frames(10);
  EXPECT_EQ(node->local_position(), Vec3{0.0f}) << "the first pose, frozen";
  EXPECT_TRUE(player->is_playing());

  player->state("Walk")->speed = 1.0f;
  world.run_frames(30);
  player->state("Walk")->speed = 0.0f;
  world.run_frames(30);
  EXPECT_NEAR(x_of(*node), 5.0f, kEps);
}

TEST_F(ClipPlayerTest, AOnceClipPlayedBackwardsEndsAtItsStart) {
  player->play("Die");
  world.run_frames(15);  // half way: x 150
  player->state("Die")->speed = -1.0f;
  // Die went 15 frames forward, so 14 back leave one frame to go. Two more pass the start even if
  // rounding leaves a sliver of time, and the time must stop at 0 rather than turn negative.
  world.run_frames(14);
  EXPECT_TRUE(player->is_playing("Die"));
  world.run_frames(2);
  EXPECT_FALSE(player->is_playing("Die"));
  EXPECT_NEAR(player->state("Die")->time, 0.0f, kEps);
  EXPECT_NEAR(x_of(*node), 100.0f, kEps);
}

TEST_F(ClipPlayerTest, StopEndsEveryClipAndTheNextPlayStartsOver) {
  player->play("Walk");
  world.run_frames(30);
  player->stop();
  EXPECT_FALSE(player->is_playing());
  EXPECT_EQ(player->current(), nullptr);
  EXPECT_NEAR(player->state("Walk")->time, 0.0f, kEps);
  // A position no clip produces, so any pose written after stop() would show.
  node->set_local_position(Vec3{-1.0f});
  world.run_frames(5);
  EXPECT_EQ(node->local_position(), Vec3{-1.0f}) << "a stopped player poses nothing";
  player->play("Walk");
  world.run_frames(6);
  EXPECT_NEAR(x_of(*node), 1.0f, kEps);
}

TEST_F(ClipPlayerTest, ADisabledPlayerNeitherAdvancesNorPoses) {
  player->play("Walk");
  world.run_frames(30);
  player->set_enabled(false);
  node->set_local_position(Vec3{-1.0f});
  world.run_frames(30);
  EXPECT_EQ(node->local_position(), Vec3{-1.0f});
  // The time stays at 0.5 through half a second of frames, and six more after enabling give 0.6,
  // so x is 6.
  EXPECT_NEAR(player->state("Walk")->time, 0.5f, kEps);
  player->set_enabled(true);
  world.run_frames(6);
  EXPECT_NEAR(x_of(*node), 6.0f, kEps);
}

// Rules are tried in list order, isDeath before isRun, and the default clip plays when none is
// true. Each clip has its own range of x.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.build([&](World& w) {
      node = &w.create_node("human");
      animator = &node->add_component<Animator>();
      animator->default_clip = slide("Idle", 1.0f, WrapMode::Loop, 0.0f, 10.0f);
      animator->rules = {{"isDeath", slide("Death", 0.5f, WrapMode::Once, 100.0f, 200.0f)},
                         {"isRun", slide("Run", 1.0f, WrapMode::Loop, 50.0f, 60.0f)}};
    });
  }
  // An empty name stands for no current clip, so comparisons need no null check.
  std::string clip_name() const {
    return animator->current_clip() ? animator->current_clip()->name : "";
  }
  World world;
  Node* node = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ABoolParameterSwitchesTheClipAndRestartsIt) {
  // The first frame starts the clip at time 0 and the other 30 advance it to 0.5 s. A switch of
  // clip likewise costs one frame, which is why the tests run 31 or 16.
  world.run_frames(31);
  EXPECT_EQ(clip_name(), "Idle");
  EXPECT_NEAR(x_of(*node), 5.0f, kEps);

  animator->set_bool("isDeath", true);
  EXPECT_TRUE(animator->get_bool("isDeath"));
  world.run_frames(1);
  EXPECT_EQ(clip_name(), "Death");
  EXPECT_FLOAT_EQ(animator->current_time(), 0.0f);
  EXPECT_NEAR(x_of(*node), 100.0f, kEps);
  world.run_frames(60);
  EXPECT_NEAR(x_of(*node), 200.0f, kEps) << "a once clip holds its end";

  // Both parameters are now true. Run must wait, although Death has ended and merely holds its
  // last pose.
  animator->set_bool("isRun", true);
  world.run_frames(1);
  EXPECT_EQ(clip_name(), "Death") << "the first true rule wins";
  animator->set_bool("isDeath", false);
  world.run_frames(31);
  EXPECT_EQ(clip_name(), "Run");
  EXPECT_NEAR(x_of(*node), 55.0f, kEps);
  animator->set_bool("isRun", false);
  world.run_frames(1);
  EXPECT_EQ(clip_name(), "Idle");
  EXPECT_NEAR(x_of(*node), 0.0f, kEps);
  // A parameter nobody set reads as false, so a rule naming it stays off.
  EXPECT_FALSE(animator->get_bool("noSuchParameter"));
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPose) {
  world.run_frames(16);
  animator->set_enabled(false);
  // The parameter is stored while the animator is disabled, but rules are not applied until the
  // first frame after it is enabled.
  animator->set_bool("isDeath", true);
  world.run_frames(30);
  EXPECT_EQ(clip_name(), "Idle");
  EXPECT_NEAR(x_of(*node), 2.5f, kEps);
  animator->set_enabled(true);
  world.run_frames(1);
  EXPECT_EQ(clip_name(), "Death");
}

}  // namespace
