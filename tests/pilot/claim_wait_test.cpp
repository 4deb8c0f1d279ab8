// A result screen that offers a skin holds back its try's line until the offer is left or has
// waited its time out, at any frame rate; a try that shows no result is given up at its limit.

#include <gtest/gtest.h>

#include "content/scenes/room_builder.h"
#include "engine/base/log.h"
#include "game/screens/WonLevel.h"
#include "pilot/try_watcher.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using game::PPS;

// Stages a win by hand instead of playing one, then counts frames up to the one on which the
// watcher lets the line go.
TEST(ClaimWait, TheLineOfAWinWithASkinOfferGoesOutWhenTheWaitEndsAndNotAFrameBefore) {
  // Both rows are the same 30 seconds: 600 frames of 1/20 s and 1800 of 1/60 s. A wait counted in
  // frames would fail one of them.
  const struct {
    float frame;  // seconds
    long wait;    // frames
  } cases[] = {{1.0f / 20.0f, 600}, {1.0f / 60.0f, 1800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    engine::LogCapture quiet;
    GameWorld g(7);
    engine::PrefStore& prefs = g.world.prefs();
    // The fourth win offers the first skin.
    prefs.set_int("start", 1);
    prefs.set_int(PPS::LevelNumber, 4);
    prefs.set_int(PPS::LevelCounter, 4);
    prefs.set_int(PPS::BloodBarX, 4);
    prefs.set_int(PPS::EnvironmentNumber, 1);
    prefs.set_int("Env.count", 1);
    prefs.set_float("fillImage", 0.6f);
    // Loaded after the preferences are set, so the scene starts from them.
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    auto& watcher = g.world.create_node("watcher").add_component<pilot::TryWatcher>();
    g.world.run_frames(2, c.frame);
    // The flags and the result text have to be in place before the panel is activated, as the next
    // frame already acts on them.
    game::GameOver::isLevelFinish = true;
    game::GameOver::isGameOver = false;
    game::UIGameover::Gameover_result = "Good job !";
    game::AllObjectInstance& hub = *game::AllObjectInstance::instance;
    hub.ActivatePanel(hub.gameover_screen->name());
    g.world.run_frames(1, c.frame);
    // The watcher has seen the result by now, yet reports() stays empty: reported() turns true
    // before the line is written.
    ASSERT_TRUE(watcher.reported());
    ASSERT_NE(g.find(content::names::kClaim), nullptr) << "no skin offer on the result screen";
    // Stops one frame short, 599 of 600 in the first case, so that the single frame below is the
    // one that ends the wait.
    g.world.run_frames(static_cast<int>(c.wait) - 1, c.frame);
    EXPECT_TRUE(watcher.reports().empty()) << "written before the wait was over";
    g.world.run_frames(1, c.frame);
    ASSERT_EQ(watcher.reports().size(), 1u);
    EXPECT_FALSE(watcher.reports()[0].skin_claimed);
  }
}

TEST(ClaimWait, EveryOfferWaitsItsWholeTimeNotWhatTheLastOneLeft) {
  engine::LogCapture quiet;
  GameWorld g(7);
  engine::PrefStore& prefs = g.world.prefs();
  prefs.set_int("start", 1);
  engine::Node& node = g.world.create_node("watcher");
  // The loop loads the scene twice and uses the same watcher after each load, so its node must not
  // go with the old scene.
  node.survive_loads();
  auto& watcher = node.add_component<pilot::TryWatcher>();
  constexpr int kWait = 1800;  // frames of 1/60 s
  for (std::size_t offer = 0; offer < 2; ++offer) {
    SCOPED_TRACE(offer);
    // A win at counter 4 offers a skin (a level not won before, or it would not pay again).
    prefs.set_int(PPS::LevelNumber, 4 + 3 * static_cast<int>(offer));
    prefs.set_int(PPS::LevelCounter, 4);
    prefs.set_int(PPS::BloodBarX, 4);
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    g.world.run_frames(2);
    game::GameOver::isLevelFinish = true;
    game::GameOver::isGameOver = false;
    game::UIGameover::Gameover_result = "Good job !";
    game::AllObjectInstance& hub = *game::AllObjectInstance::instance;
    hub.ActivatePanel(hub.gameover_screen->name());
    g.world.run_frames(1);
    ASSERT_TRUE(watcher.reported());
    ASSERT_NE(g.find(content::names::kClaim), nullptr);
    g.world.run_frames(kWait - 1);
    // Reports add up over the rounds: during the second wait there is still exactly one, the first
    // round's. Time left over from the first wait would shift the second line.
    EXPECT_EQ(watcher.reports().size(), offer) << "written before its wait was over";
    g.world.run_frames(1);
    EXPECT_EQ(watcher.reports().size(), offer + 1);
  }
}

TEST(TryLimit, ATryWithNoResultIsGivenUpOnItsLastFrameAndNotAFrameBefore) {
  // The limit of 120 set below is in frames of 1/60 s, which is 2 seconds and so only 40 frames at
  // 1/20 s.
  const struct {
    float frame;  // seconds
    int frames;   // frames of the limit at that rate
  } cases[] = {{1.0f / 20.0f, 40}, {1.0f / 60.0f, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    engine::LogCapture quiet;
    GameWorld g(7);
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    auto& watcher = g.world.create_node("watcher").add_component<pilot::TryWatcher>();
    watcher.max_try_frames = 120;
    g.world.run_frames(c.frames - 1, c.frame);
    EXPECT_FALSE(watcher.gave_up()) << "given up a frame early";
    g.world.run_frames(1, c.frame);
    EXPECT_TRUE(watcher.gave_up());
  }
}

// Reaching the limit writes the line, and giving up the same try again must not add to it. The two
// extra frames give a late second line the chance to show.
TEST(TryLimit, AGiveUpAfterTheLineWentOutWritesNoSecondLine) {
  engine::LogCapture quiet;
  GameWorld g(7);
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  auto& watcher = g.world.create_node("watcher").add_component<pilot::TryWatcher>();
  watcher.max_try_frames = 30;
  g.world.run_frames(30);
  ASSERT_EQ(watcher.reports().size(), 1u);
  watcher.give_up_try();
  g.world.run_frames(2);
  EXPECT_EQ(watcher.reports().size(), 1u);
}

}  // namespace
