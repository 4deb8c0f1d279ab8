/*
 * Checks five small screen components by building a minimal scene, stepping headless frames and
 * reading what happened to an image, a text or a node. Time moves on only when a test runs frames,
 * so results depend on frame counts and not on the speed of the machine. The animation and popup
 * helpers wrap a world around one component and step it to a given time. Their sample times lie
 * between the expected events, so a frame of rounding does not change the outcome.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/PPS.h"
#include "game/screens/AnimatedGIFScript.h"
#include "game/screens/DisableObject.h"
#include "game/screens/EmojiChangeScript.h"
#include "game/screens/MainScreenScript.h"
#include "game/screens/Score.h"

namespace {

TEST(LoadingBar, FillsFromEmptyAndOpensGameSceneAfterAboutSixPointSevenSeconds) {
  engine::World world;
  // A Ref rather than a plain pointer, since the test outlives the scene that owns the bar and
  // checks at the end that the reference has become empty.
  engine::Ref<engine::Image> bar;
  world.register_scene("Loading", [&](engine::World& w) {
    engine::Node& node = w.create_node("LoadingBar");
    bar = &node.add_component<engine::Image>();
    bar->fill_amount = 0.5f;  // the bar starts empty whatever the scene says
    node.add_component<game::MainScreenScript>().Img_Fill = bar;
  });
  world.register_scene("GameScene", [](engine::World& w) { w.create_node("Level"); });
  ASSERT_TRUE(world.load_scene_now("Loading"));

  world.run_frames(1);
  // The bar gains 0.15 per second, so one frame gives 0.0025; had the scene's 0.5 been kept, it
  // would read 0.5025. After 200 frames it stands at 200 / 60 * 0.15 = 0.5.
  EXPECT_NEAR(bar->fill_amount, 0.15f / 60.0f, 1e-6f);
  world.run_frames(199);
  EXPECT_NEAR(bar->fill_amount, 0.5f, 1e-3f);

  // 1 / 0.15 s is 400 frames of 1/60 s; the load happens at the end of the frame that fills the
  // bar.
  world.run_frames(196);
  // At frame 396 the fill is 396 / 400 = 0.99, just short of full.
  EXPECT_EQ(world.scene_name(), "Loading");
  int frames = 396;
  // The cap of 420 ends the loop if the load does not come. The accepted range of 399 to 401
  // allows one frame either way for rounding in the summed fill.
  while (world.scene_name() == "Loading" && frames < 420) {
    world.run_frames(1);
    ++frames;
  }
  EXPECT_EQ(world.scene_name(), "GameScene");
  EXPECT_GE(frames, 399);
  EXPECT_LE(frames, 401);
  EXPECT_FALSE(bar);
  EXPECT_EQ(world.scene_loads(), 2);
}

struct EmojiCase {
  float fill;
  const char* picture;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// EmojiCase; without it a failure would print the struct as raw bytes.
void PrintTo(const EmojiCase& c, std::ostream* os) {
  *os << "fill " << c.fill << " -> " << c.picture;
}

class EmojiBands : public ::testing::TestWithParam<EmojiCase> {};

TEST_P(EmojiBands, TheFillPicksTheEmojiOfItsBand) {
  engine::World world;
  engine::Image* shown = nullptr;
  engine::Image* followed = nullptr;
  world.build([&](engine::World& w) {
    shown = &w.create_node("Emoji").add_component<engine::Image>();
    shown->sprite = {"unchanged"};
    engine::Node& bar = w.create_node("Bar");
    followed = &bar.add_component<engine::Image>();
    auto& emoji = bar.add_component<game::EmojiChangeScript>();
    emoji.img_emoji = shown;
    emoji.emoji = {{"e0"}, {"e1"}, {"e2"}, {"e3"}, {"e4"}};
  });
  followed->fill_amount =
      GetParam().fill;  // raw field: the band test must see values outside [0, 1] too
  world.run_frames(1);
  EXPECT_EQ(shown->sprite.name, GetParam().picture);
}

// A band includes its lower edge: 0.8 still gives e0, while 0.79 gives e1. The last two values lie
// just outside 0 to 1, where the sprite must stay as it was.
INSTANTIATE_TEST_SUITE_P(EdgesAndMiddles, EmojiBands,
                         ::testing::ValuesIn(std::vector<EmojiCase>{{1.0f, "e0"},
                                                                    {0.9f, "e0"},
                                                                    {0.8f, "e0"},
                                                                    {0.79f, "e1"},
                                                                    {0.6f, "e1"},
                                                                    {0.59f, "e2"},
                                                                    {0.4f, "e2"},
                                                                    {0.39f, "e3"},
                                                                    {0.2f, "e3"},
                                                                    {0.19f, "e4"},
                                                                    {0.1f, "e4"},
                                                                    {0.0f, "e4"},
                                                                    {-0.01f, "unchanged"},
                                                                    {1.01f, "unchanged"}}));

TEST(EmojiChange, FollowsTheFillFrameByFrame) {
  engine::World world;
  engine::Image* shown = nullptr;
  engine::Image* followed = nullptr;
  world.build([&](engine::World& w) {
    shown = &w.create_node("Emoji").add_component<engine::Image>();
    engine::Node& bar = w.create_node("Bar");
    followed = &bar.add_component<engine::Image>();
    auto& emoji = bar.add_component<game::EmojiChangeScript>();
    emoji.img_emoji = shown;
    emoji.emoji = {{"e0"}, {"e1"}, {"e2"}, {"e3"}, {"e4"}};
  });
  followed->set_fill_amount(0.5f);
  world.run_frames(1);
  EXPECT_EQ(shown->sprite.name, "e2");
  followed->set_fill_amount(0.05f);
  world.run_frames(1);
  EXPECT_EQ(shown->sprite.name, "e4");
}

// Runs up to the frame that ends at `seconds` (headless frames are 1/60 s).
void run_frames_to(engine::World& world, float seconds) {
  while (world.time().time() < seconds - 1e-4) world.run_frames(1);
}

struct Animation {
  engine::Node* node = nullptr;

  engine::World world;
  engine::Image* picture = nullptr;

  explicit Animation(std::vector<engine::Sprite> frames, float frame_rate) {
    world.build([&](engine::World& w) {
      node = &w.create_node("Explosion");
      picture = &node->add_component<engine::Image>();
      picture->sprite = {"scene"};
      auto& gif = node->add_component<game::AnimatedGIFScript>();
      // This empties the constructor's own parameter through a reference, so the code relies on
      // build() running the lambda once, before the constructor returns.
      gif.frames = std::move(frames);
      gif.explosion = picture;
      gif.frameRate = frame_rate;
    });
  }
  // The time counts from the start of the world, not from the previous call, so a time already
  // passed runs no frames.
  void run_to(float seconds) { run_frames_to(world, seconds); }
};

// Steps fall at about 0.12, 0.37, 0.62 and 0.87 s, showing f1, f2, f0 and f1, and the samples are
// taken between them. Until the first step the picture keeps the sprite set in the scene.
TEST(AnimatedGIF, StepsFromFrameOneAndWrapsToFrameZeroAfterTheLast) {
  Animation a({{"f0"}, {"f1"}, {"f2"}}, 0.25f);
  // First step 0.1 s after the first frame, then every 0.25 s.
  const std::vector<std::pair<float, const char*>> timeline = {
      {0.05f, "scene"}, {0.2f, "f1"},  {0.5f, "f2"}, {0.75f, "f0"},
      {1.0f, "f1"},     {1.25f, "f2"}, {1.5f, "f0"}};
  for (const auto& [t, name] : timeline) {
    a.run_to(t);
    EXPECT_EQ(a.picture->sprite.name, name) << "at " << t << " s";
  }
}

// With a single frame there is no frame one to begin with, so the first step has to land on frame
// zero.
TEST(AnimatedGIF, ASingleFrameKeepsShowingThatFrame) {
  Animation a({{"only"}}, 0.1f);
  a.run_to(0.05f);
  EXPECT_EQ(a.picture->sprite.name, "scene");
  for (float t : {0.15f, 0.45f, 1.0f, 3.0f}) {
    a.run_to(t);
    EXPECT_EQ(a.picture->sprite.name, "only") << "at " << t << " s";
  }
}

// Hiding keeps the position in the sequence: f1 is followed by f2, not by a fresh start. Shown
// again at 1.0 s, the animation steps at about 1.25, 1.5 and 1.75 s. The sample at 1.2 s would
// already show f2 if the short first delay of 0.1 s applied again.
TEST(AnimatedGIF, KeepsSteppingWhenItsNodeIsShownAgain) {
  Animation a({{"f0"}, {"f1"}, {"f2"}}, 0.25f);
  a.run_to(0.2f);
  ASSERT_EQ(a.picture->sprite.name, "f1");
  a.node->set_active(false);
  a.run_to(1.0f);
  EXPECT_EQ(a.picture->sprite.name, "f1") << "a hidden animation does not step";
  a.node->set_active(true);
  // The next step comes one frame time after the node is shown again.
  const std::vector<std::pair<float, const char*>> timeline = {
      {1.2f, "f1"}, {1.3f, "f2"}, {1.55f, "f0"}, {1.8f, "f1"}};
  for (const auto& [t, name] : timeline) {
    a.run_to(t);
    EXPECT_EQ(a.picture->sprite.name, name) << "at " << t << " s";
  }
}

// A second stepping loop started at 0.2 s would add its own step at about 0.45 s, and the sample
// at 0.5 s would then show f3 instead of f2.
TEST(AnimatedGIF, ReenablingTheComponentAloneAddsNoSecondStep) {
  Animation a({{"f0"}, {"f1"}, {"f2"}, {"f3"}}, 0.25f);
  a.run_to(0.2f);
  auto* gif = a.node->get_component<game::AnimatedGIFScript>();
  gif->set_enabled(false);
  gif->set_enabled(true);
  a.run_to(0.5f);
  EXPECT_EQ(a.picture->sprite.name, "f2") << "one step every 0.25 s, not two";
  a.run_to(0.75f);
  EXPECT_EQ(a.picture->sprite.name, "f3");
}

TEST(AnimatedGIF, NoFramesLeavesThePictureAlone) {
  Animation a({}, 0.1f);
  a.run_to(1.0f);
  EXPECT_EQ(a.picture->sprite.name, "scene");
}

struct Popup {
  engine::World world;
  engine::Node* node = nullptr;
  game::DisableObject* hide = nullptr;

  explicit Popup(float seconds) {
    world.build([&](engine::World& w) {
      node = &w.create_node("Popup");
      hide = &node->add_component<game::DisableObject>();
      hide->DisableTime = seconds;
    });
  }
  void run_to(float seconds) { run_frames_to(world, seconds); }
};

TEST(DisableObject, HidesItsNodeTheSetTimeAfterItIsShown) {
  Popup p(1.0f);
  p.run_to(0.95f);
  EXPECT_TRUE(p.node->active_self());
  p.run_to(1.05f);
  EXPECT_FALSE(p.node->active_self());
}

TEST(DisableObject, ShowingItAgainStartsTheWaitFromTheBeginning) {
  Popup p(1.0f);
  p.run_to(0.7f);
  p.node->set_active(false);
  p.run_to(0.9f);
  p.node->set_active(true);
  p.run_to(1.5f);
  EXPECT_TRUE(p.node->active_self()) << "the first wait must have stopped with the node";
  p.run_to(1.85f);
  EXPECT_TRUE(p.node->active_self());
  p.run_to(1.95f);
  EXPECT_FALSE(p.node->active_self());

  // Being hidden by its own timer must not use the component up: shown at 1.95 s, the node hides
  // again at about 2.95 s.
  p.node->set_active(true);
  p.run_to(2.9f);
  EXPECT_TRUE(p.node->active_self());
  p.run_to(3.0f);
  EXPECT_FALSE(p.node->active_self());
}

// Here the node stays active and only the component is toggled, at 0.5 s. The wait then ends at
// about 1.5 s, while the old one would have ended at 1.0 s, before the check at 1.2 s.
TEST(DisableObject, ReenablingTheComponentRestartsTheWaitInsteadOfAddingOne) {
  Popup p(1.0f);
  p.run_to(0.5f);
  p.hide->set_enabled(false);
  p.hide->set_enabled(true);
  p.run_to(1.2f);
  EXPECT_TRUE(p.node->active_self())
      << "the wait from the first showing must not cut this one short";
  p.run_to(1.55f);
  EXPECT_FALSE(p.node->active_self());
}

TEST(Score, TheCoinLabelFollowsTheStoreWithinAFrame) {
  engine::World world;
  engine::Text* label = nullptr;
  world.prefs().set_int(game::PPS::TotalRewardCoin, 500);
  world.build([&](engine::World& w) {
    engine::Node& node = w.create_node("Coins");
    label = &node.add_component<engine::Text>();
    node.add_component<game::Score>();
  });
  world.run_frames(1);
  EXPECT_EQ(label->text, "500");
  // The values go up, down and to zero, so the label has to show the current amount as plain
  // digits, with "0" for an empty balance.
  for (int coins : {515, 480, 0, 123456}) {
    world.prefs().set_int(game::PPS::TotalRewardCoin, coins);
    world.run_frames(1);
    EXPECT_EQ(label->text, std::to_string(coins));
  }
}

}  // namespace
