// The pilot that plays as a person: it flies the strongest skin it has claimed, picked on the skin
// screen; it buys a speed-up only when the button takes the price and its reserve stays; and its
// lift-offs are drawn around the warning, the same for a seed, some after the hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "content/kit/tuning.h"
#include "pilot/pilot.h"
#include "pilot/pilot_driver.h"
#include "support/content_world.h"

namespace {

using content_test::GameWorld;
using game::PPS;

// A store past its first start, at level `level` with the capacity that level has after wins.
void start_at(engine::PrefStore& prefs, int level) {
  prefs.set_int("start", 1);
  prefs.set_int(PPS::LevelNumber, level);
  prefs.set_int(PPS::LevelCounter, 2);
  prefs.set_int(PPS::BloodBarX, level);
  prefs.set_int(PPS::BloodBarCapecity, 8 * level);
}

// Runs until the level is being flown (the play screen is shown), within a budget.
bool play_until_flying(GameWorld& g, long budget) {
  for (long f = 0; f < budget; ++f) {
    if (g.find(content::names::kGamePanel)) return true;
    g.world.run_frames(1);
  }
  return false;
}

TEST(PlayerPilot, FliesTheStrongestSkinItHasClaimedPickedOnTheSkinScreen) {
  const struct {
    std::vector<int> claimed;  // skins 1 to 3 whose key says they may be selected
    int selected;              // the stored choice before the try
    bool best_skin;
    int flown;
  } cases[] = {
      {{}, 0, true, 0},        {{1}, 0, true, 1},        {{1, 2}, 0, true, 2},
      {{1, 2, 3}, 1, true, 3}, {{1, 3}, 0, true, 3},     {{1, 2, 3}, 3, true, 3},
      {{1, 2}, 0, false, 0},   {{1, 2, 3}, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "claimed " << c.claimed.size() << " selected " << c.selected
                                    << " best " << c.best_skin);
    GameWorld g(3);
    engine::LogCapture quiet;
    engine::PrefStore& prefs = g.world.prefs();
    start_at(prefs, 2);
    for (int skin : c.claimed) prefs.set_int(PPS::MosquitoON + std::to_string(skin), 1);
    prefs.set_int(PPS::MosquitoID, c.selected);
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    std::ostringstream out;
    // The player picks its skin; the careful pilot (the default style) keeps the one selected.
    pilot::PilotStyle style = c.best_skin ? pilot::PilotStyle::player(1) : pilot::PilotStyle{};
    style.buy_speed_ups = false;
    pilot::Pilot pilot(g.world, 1, out, style);
    bool skin_screen_seen = false;
    for (long f = 0; f < 20000 && !pilot.finished(); ++f) {
      g.world.run_frames(1);
      skin_screen_seen = skin_screen_seen || g.find(content::names::kSkinPanel) != nullptr;
    }
    ASSERT_EQ(pilot.reports().size(), 1u) << out.str();
    const pilot::TryReport& r = pilot.reports()[0];
    EXPECT_EQ(r.skin, c.flown) << r.json();
    // Only a change of skin takes the player to the skin screen.
    EXPECT_EQ(skin_screen_seen, c.flown != c.selected);
    EXPECT_EQ(prefs.get_int(PPS::MosquitoID), c.flown);
    // The skin screen's own selection marks the skin it selects; a write to the store would not.
    if (c.flown != c.selected) {
      EXPECT_EQ(prefs.get_int(PPS::MosquitoMode + std::to_string(c.flown)), 1);
    }
    // The rest of the line: the level's capacity, filled on a win, over the try's seconds.
    EXPECT_EQ(r.capacity, 16);
    if (r.result == "Good job !") {
      EXPECT_DOUBLE_EQ(r.blood, 16.0);
      EXPECT_NEAR(r.blood_per_second, 16.0 / (static_cast<double>(r.frames) / 60.0), 1e-3);
    }
    EXPECT_EQ(r.speed_level, prefs.get_int(PPS::SpeedUpLevel));
    EXPECT_EQ(r.speed_price, prefs.get_int(PPS::SpeedUpCoin));
  }
}

TEST(PlayerPilot, BuysASpeedUpOnlyWhenTheButtonTakesThePriceAndTheReserveStays) {
  const struct {
    int balance;
    int price;
    int reserve;
    bool buy_speed_ups;
    int bought;  // -1: more than one
  } cases[] = {
      {220, 120, 100, true, 1},  // keeps exactly the reserve
      {219, 120, 100, true, 0},  // one coin short of the reserve
      {121, 120, 0, true, 1},    // the button takes a price below the balance
      {120, 120, 0, true, 0},    // ... and not one equal to it
      {300, 20, 100, true, -1},  // buys again while it can, the price rising each time
      {5000, 20, 100, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.balance << " coins, price " << c.price << ", reserve " << c.reserve);
    GameWorld g(5);
    engine::LogCapture quiet;
    engine::PrefStore& prefs = g.world.prefs();
    start_at(prefs, 2);
    prefs.set_int(PPS::TotalRewardCoin, c.balance);
    prefs.set_int(PPS::SpeedUpCoin, c.price);
    prefs.set_int(PPS::SpeedUpLevel, 1);
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    std::ostringstream out;
    pilot::PilotStyle style = c.buy_speed_ups ? pilot::PilotStyle::player(1) : pilot::PilotStyle{};
    style.coin_reserve = c.reserve;
    pilot::Pilot pilot(g.world, 1, out, style);
    ASSERT_TRUE(play_until_flying(g, 3000));
    const int level = prefs.get_int(PPS::SpeedUpLevel);
    const int balance = prefs.get_int(PPS::TotalRewardCoin);
    if (c.bought >= 0) {
      EXPECT_EQ(level - 1, c.bought);
    } else {
      EXPECT_GT(level - 1, 1);
    }
    if (c.bought == 0) {
      EXPECT_EQ(balance, c.balance);
    } else if (c.bought == 1) {
      EXPECT_EQ(balance, c.balance - c.price);
    }
    EXPECT_GE(balance, c.reserve);
    // It stopped when one more would break the rule.
    const int price = prefs.get_int(PPS::SpeedUpCoin);
    if (c.buy_speed_ups) {
      EXPECT_TRUE(price >= balance || balance - price < c.reserve);
    }
  }
}

TEST(PlayerPilot, LiftOffsAreDrawnAroundTheWarningTheSameForASeedAndSomeComeAfterTheHand) {
  const float warning = content::tuning::kSmashWarningSecond;
  const float hand = content::tuning::kSmashSecond;
  std::mt19937_64 a(42), b(42), other(43);
  int before_warning = 0, after_hand = 0, different = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const float x = pilot::PilotDriver::draw_lift_off(a);
    EXPECT_EQ(x, pilot::PilotDriver::draw_lift_off(b));
    different += x != pilot::PilotDriver::draw_lift_off(other) ? 1 : 0;
    EXPECT_GE(x, 1.0f);
    before_warning += x < warning ? 1 : 0;
    after_hand += x >= hand ? 1 : 0;
  }
  EXPECT_EQ(different, kDraws);
  // About one in nine before the warning, a few in a thousand past the hand.
  EXPECT_GT(before_warning, kDraws / 20);
  EXPECT_LT(before_warning, kDraws / 5);
  EXPECT_GT(after_hand, kDraws / 2000);
  EXPECT_LT(after_hand, kDraws / 100);
}

struct LongRun {
  std::vector<float> draws;
  std::vector<pilot::TryReport> reports;
  // The draws made by the end of each try.
  std::vector<std::size_t> draws_by_try;
};

// A player at level 20 with the first skin: many landings a try.
LongRun play_long(std::uint64_t seed, bool human, int tries) {
  GameWorld g(seed);
  engine::LogCapture quiet;
  start_at(g.world.prefs(), 20);
  EXPECT_TRUE(g.world.load_scene_now(content::kGameScene));
  std::ostringstream out;
  pilot::PilotStyle style = human ? pilot::PilotStyle::player(seed) : pilot::PilotStyle{};
  style.buy_speed_ups = false;
  pilot::Pilot pilot(g.world, tries, out, style);
  std::vector<std::size_t> by_try;
  for (long f = 0; f < 60L * 60 * 8 * tries && !pilot.finished(); ++f) {
    g.world.run_frames(1);
    if (pilot.reports().size() > by_try.size()) by_try.push_back(pilot.lift_off_draws().size());
  }
  return {pilot.lift_off_draws(), pilot.reports(), by_try};
}

TEST(PlayerPilot, ItsLandingsRepeatForASeedAndEndBothWaysInTheFrameLoop) {
  const LongRun first = play_long(7, true, 3);
  const LongRun again = play_long(7, true, 3);
  ASSERT_EQ(first.reports.size(), 3u);
  ASSERT_FALSE(first.draws.empty());
  EXPECT_EQ(first.draws, again.draws);
  ASSERT_EQ(again.reports.size(), first.reports.size());
  for (std::size_t i = 0; i < first.reports.size(); ++i)
    EXPECT_EQ(first.reports[i].json(), again.reports[i].json());
  const LongRun other = play_long(8, true, 1);
  ASSERT_FALSE(other.draws.empty());
  EXPECT_NE(other.draws.front(), first.draws.front()) << "another seed draws the same";

  // Some seed's player is smashed on a landing it was to leave only after the hand, while its
  // other landings lift off in time. (A bite on two skins at once runs the clock twice as fast, so
  // a smash alone says nothing of the draw.)
  const float hand = content::tuning::kSmashSecond;
  bool late_smash = false;
  for (std::uint64_t seed = 1; seed <= 12 && !late_smash; ++seed) {
    SCOPED_TRACE(seed);
    const LongRun run = seed == 7 ? first : play_long(seed, true, 3);
    ASSERT_EQ(run.draws_by_try.size(), run.reports.size());
    for (std::size_t i = 0; i < run.reports.size() && !late_smash; ++i) {
      if (run.reports[i].result != "You smashed !" || run.draws_by_try[i] == 0) continue;
      late_smash = run.draws[run.draws_by_try[i] - 1] >= hand - 0.2f;
    }
    if (!late_smash) continue;
    EXPECT_TRUE(std::any_of(run.draws.begin(), run.draws.end(),
                            [hand](float d) { return d < hand - 0.5f; }));
  }
  EXPECT_TRUE(late_smash) << "no smash came from a late lift-off in twelve seeds";

  // The careful pilot draws nothing and, lifting off early, is never smashed.
  const LongRun careful = play_long(7, false, 2);
  EXPECT_TRUE(careful.draws.empty());
  for (const auto& r : careful.reports) EXPECT_NE(r.result, "You smashed !") << r.json();
}

}  // namespace
