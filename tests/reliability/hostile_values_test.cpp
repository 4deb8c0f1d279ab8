// Hostile stored values: each is put into an otherwise ordinary store, the game starts and runs a
// few hundred frames, then the pilot plays a short run. None may hang (every loop here has a
// bound of its own), overflow (the sanitizer build stops at signed overflow) or leave a number
// that the next run would trip over.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "content/kit/tuning.h"
#include "pilot/pilot.h"
#include "platform/desktop/store/sqlite_backend.h"
#include "support/content_world.h"
#include "support/store_edits.h"

namespace {

using content_test::GameWorld;
using game::PPS;
using Reports = std::vector<pilot::TryReport>;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Frames a try may take here: a level the pilot wins takes well under half of it.
constexpr long kTryBudget = 4000;

struct Hostile {
  const char* name;
  void (*put)(engine::PrefStore& prefs);
  int tries;
  // What the run must show beyond ending and staying in range.
  void (*check)(const engine::PrefStore& prefs, const Reports& reports);
};

void expect_win(const Reports& r) {
  ASSERT_FALSE(r.empty());
  for (const auto& t : r) EXPECT_EQ(t.result, "Good job !") << t.json();
}

void expect_plays_from_level_one(const engine::PrefStore& prefs, const Reports& r) {
  expect_win(r);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].level, 1);
  // The run ends on the last try's result screen, before its next is pressed.
  EXPECT_EQ(prefs.get_int(PPS::LevelNumber), static_cast<int>(r.size()));
}

void expect_default_steering(const engine::PrefStore& prefs, const Reports& r) {
  expect_win(r);
  EXPECT_EQ(prefs.get_float(PPS::SpeedUpSensitivity), content::tuning::kSensitivity);
}

void expect_full_volume(const engine::PrefStore& prefs, const Reports& r) {
  expect_win(r);
  EXPECT_EQ(prefs.get_float(PPS::SoundHandleVal), 1.0f);
}

void just_win(const engine::PrefStore&, const Reports& r) { expect_win(r); }

void expect_unset_multiplier(const engine::PrefStore& prefs, const Reports& r) {
  expect_win(r);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarX), 1);
  EXPECT_EQ(prefs.get_int(PPS::BloodBarCapecity), 8);
}

const Hostile kHostile[] = {
    {"LevelAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::LevelNumber, kMax); }, 2,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].level, kMax);
       EXPECT_EQ(r[1].level, kMax);
       EXPECT_EQ(p.get_int(PPS::LevelNumber), kMax);
     }},
    {"LevelAtTheBottom", [](engine::PrefStore& p) { p.set_int(PPS::LevelNumber, kMin); }, 1,
     expect_plays_from_level_one},
    {"LevelNegative", [](engine::PrefStore& p) { p.set_int(PPS::LevelNumber, -5); }, 1,
     expect_plays_from_level_one},
    // A counter past the cycle would unlock nothing ever again: it starts the cycle over, and
    // the third win opens the next room.
    {"CounterAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::LevelCounter, kMax); }, 3,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::LevelCounter), 3);
       EXPECT_EQ(p.get_int("Env.count"), 1);
     }},
    // The last position of the cycle offers a skin; the first past it reads as unset.
    {"CounterAtTheLast", [](engine::PrefStore& p) { p.set_int(PPS::LevelCounter, 4); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoModelNumber), 1);
     }},
    {"CounterPastTheLast", [](engine::PrefStore& p) { p.set_int(PPS::LevelCounter, 5); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoModelNumber), 0);
       EXPECT_EQ(p.get_int(PPS::LevelCounter), 1);
     }},
    {"CounterAtTheBottom", [](engine::PrefStore& p) { p.set_int(PPS::LevelCounter, kMin); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::LevelCounter), 1);
     }},
    {"CoinsNearTheTop", [](engine::PrefStore& p) { p.set_int(PPS::TotalRewardCoin, kMax - 5); }, 2,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       ASSERT_EQ(r.size(), 2u);
       EXPECT_EQ(r[0].coins, kMax);
       EXPECT_EQ(r[1].coins, kMax);
       EXPECT_EQ(p.get_int(PPS::TotalRewardCoin), kMax);
     }},
    {"CoinsAtTheBottom", [](engine::PrefStore& p) { p.set_int(PPS::TotalRewardCoin, kMin); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::TotalRewardCoin), kMin + 15);
     }},
    {"SpeedUpPriceNegative", [](engine::PrefStore& p) { p.set_int(PPS::SpeedUpCoin, kMin); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::SpeedUpCoin), 20);
     }},
    {"SpeedUpLevelAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::SpeedUpLevel, kMax); }, 1,
     just_win},
    {"SteeringInfinite", [](engine::PrefStore& p) { p.set_float(PPS::SpeedUpSensitivity, kInf); },
     1, expect_default_steering},
    {"SteeringMinusInfinite",
     [](engine::PrefStore& p) { p.set_float(PPS::SpeedUpSensitivity, -kInf); }, 1,
     expect_default_steering},
    {"SteeringNegative", [](engine::PrefStore& p) { p.set_float(PPS::SpeedUpSensitivity, -15.0f); },
     1, expect_default_steering},
    {"SteeringHuge", [](engine::PrefStore& p) { p.set_float(PPS::SpeedUpSensitivity, 3e38f); }, 1,
     just_win},
    {"SteeringTiny", [](engine::PrefStore& p) { p.set_float(PPS::SpeedUpSensitivity, 1e-30f); }, 1,
     just_win},
    {"SkinPastTheLast", [](engine::PrefStore& p) { p.set_int(PPS::MosquitoID, 7); }, 1, just_win},
    {"SkinAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::MosquitoID, kMax); }, 1, just_win},
    {"SkinAtTheBottom", [](engine::PrefStore& p) { p.set_int(PPS::MosquitoID, kMin); }, 1,
     just_win},
    {"MultiplierNegative", [](engine::PrefStore& p) { p.set_int(PPS::BloodBarX, -1); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::BloodBarX), 1);
       EXPECT_EQ(p.get_int(PPS::BloodBarCapecity), 8);
     }},
    // The highest multiplier play could reach is kept, though no one fills its bar in a try;
    // one more, and the top itself, read as unset.
    {"MultiplierAtTheHighestPlayReaches",
     [](engine::PrefStore& p) { p.set_int(PPS::BloodBarX, 1 << 15); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       ASSERT_EQ(r.size(), 1u);
       EXPECT_EQ(r[0].result, "gave up");
       EXPECT_EQ(p.get_int(PPS::BloodBarX), 1 << 15);
       EXPECT_EQ(p.get_int(PPS::BloodBarCapecity), 8 << 15);
     }},
    {"MultiplierPastTheHighestPlayReaches",
     [](engine::PrefStore& p) { p.set_int(PPS::BloodBarX, (1 << 15) + 1); }, 1,
     expect_unset_multiplier},
    {"MultiplierAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::BloodBarX, kMax); }, 1,
     expect_unset_multiplier},
    {"CapacityAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::BloodBarCapecity, kMax); }, 1,
     just_win},
    {"SuckingCountAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::TotalSucking, kMax); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::TotalSucking), kMax);
     }},
    // A win at counter 3 opens the next room, at 4 the next skin: both counts stop at the top.
    {"RoomCountsAtTheTop",
     [](engine::PrefStore& p) {
       p.set_int(PPS::LevelCounter, 3);
       p.set_int(PPS::EnvironmentNumber, kMax);
       p.set_int("Env.count", kMax);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int("Env.count"), kMax);
     }},
    {"RoomNumberAtTheBottom", [](engine::PrefStore& p) { p.set_int(PPS::EnvironmentNumber, kMin); },
     1,
     [](const engine::PrefStore&, const Reports& r) {
       expect_win(r);
       ASSERT_FALSE(r.empty());
       EXPECT_EQ(r[0].room, 0);
     }},
    {"ModelCountAtTheTop",
     [](engine::PrefStore& p) {
       p.set_int(PPS::LevelCounter, 4);
       p.set_int(PPS::MosquitoModelNumber, kMax);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoModelNumber), kMax);
     }},
    // More claims than skins would claim skins that do not exist: the count comes back to the
    // skins claimed, and the next claim is the first one still locked.
    {"SkinClaimsAtTheTop",
     [](engine::PrefStore& p) {
       p.set_int(PPS::MosquitoSkin, kMax);
       p.set_int(PPS::MosquitoON1, 1);
       p.set_int(PPS::MosquitoON2, 1);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoSkin), 2);
     }},
    {"SkinClaimsAtTheLast",
     [](engine::PrefStore& p) {
       p.set_int(PPS::MosquitoSkin, 3);
       p.set_int(PPS::MosquitoON1, 1);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoSkin), 3);
     }},
    {"SkinClaimsPastTheLast",
     [](engine::PrefStore& p) {
       p.set_int(PPS::MosquitoSkin, 4);
       p.set_int(PPS::MosquitoON1, 1);
       p.set_int(PPS::MosquitoON2, 1);
       p.set_int(PPS::MosquitoON3, 1);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoSkin), 3);
     }},
    // No claim is a count play reaches: it stays, whatever the flags say.
    {"SkinClaimsAtTheFirst",
     [](engine::PrefStore& p) {
       p.set_int(PPS::MosquitoSkin, 0);
       p.set_int(PPS::MosquitoON1, 1);
     },
     1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoSkin), 0);
     }},
    {"SkinClaimsNegative", [](engine::PrefStore& p) { p.set_int(PPS::MosquitoSkin, -1); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_EQ(p.get_int(PPS::MosquitoSkin), 0);
     }},
    {"VolumeInfinite", [](engine::PrefStore& p) { p.set_float(PPS::SoundHandleVal, kInf); }, 1,
     expect_full_volume},
    {"VolumeMinusInfinite", [](engine::PrefStore& p) { p.set_float(PPS::SoundHandleVal, -kInf); },
     1, expect_full_volume},
    {"VolumeHuge", [](engine::PrefStore& p) { p.set_float(PPS::SoundHandleVal, 3e38f); }, 1,
     just_win},
    {"FillInfinite", [](engine::PrefStore& p) { p.set_float("fillImage", kInf); }, 1,
     [](const engine::PrefStore& p, const Reports& r) {
       expect_win(r);
       EXPECT_TRUE(std::isfinite(p.get_float("fillImage")));
     }},
    {"SuckedTotalInfinite", [](engine::PrefStore& p) { p.set_float(PPS::HumanNumber1, kInf); }, 1,
     just_win},
    {"VibrationAtTheTop", [](engine::PrefStore& p) { p.set_int(PPS::VibrationSetting, kMax); }, 1,
     just_win},
    // A won mark for a level other than the stored one (an edited or restored store) raises
    // nothing: the stored level is played.
    {"WonMarkForAnEarlierLevel",
     [](engine::PrefStore& p) {
       p.set_int(PPS::LevelNumber, 5);
       p.set_int(PPS::LevelWon, 3);
     },
     1,
     [](const engine::PrefStore&, const Reports& r) {
       expect_win(r);
       ASSERT_FALSE(r.empty());
       EXPECT_EQ(r[0].level, 5);
     }},
    {"WonMarkAtTheTop",
     [](engine::PrefStore& p) {
       p.set_int(PPS::LevelNumber, 2);
       p.set_int(PPS::LevelWon, kMax);
     },
     1,
     [](const engine::PrefStore&, const Reports& r) {
       expect_win(r);
       ASSERT_FALSE(r.empty());
       EXPECT_EQ(r[0].level, 2);
     }},
};

class HostileStoredValue : public testing::TestWithParam<Hostile> {};

TEST_P(HostileStoredValue, RunsAFewHundredFramesAndAShortAutoplayToTheirEnd) {
  const Hostile& hostile = GetParam();
  GameWorld g(7);
  engine::LogCapture quiet;
  engine::PrefStore& prefs = g.world.prefs();
  // A player who has started before, so the first run's grant does not overwrite the coins.
  prefs.set_int("start", 1);
  prefs.set_int(PPS::TotalRewardCoin, 500);
  hostile.put(prefs);

  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  g.world.run_frames(300);

  std::ostringstream out;
  pilot::Pilot pilot(g.world, hostile.tries, out);
  pilot.set_try_frame_budget(kTryBudget);
  const long bound = (kTryBudget + 600) * hostile.tries;
  for (long f = 0; f < bound && !pilot.finished(); ++f) g.world.run_frames(1);
  ASSERT_TRUE(pilot.finished()) << out.str();

  for (const auto& r : pilot.reports()) EXPECT_GE(r.level, 1) << r.json();
  hostile.check(prefs, pilot.reports());
  EXPECT_TRUE(std::isfinite(prefs.get_float(PPS::SpeedUpSensitivity)));
}

INSTANTIATE_TEST_SUITE_P(Table, HostileStoredValue, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// The same through a store file: a level and a volume stored as text read as unset, and the
// player keeps the balance and everything else.
TEST(HostileStoreFile, RowsOfTheWrongKindCostOnlyTheirOwnKeys) {
  std::string dir = (std::filesystem::temp_directory_path() / "mosquito-hostile-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/prefs.sqlite3";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
        "('int','float','string')), "
        "value NOT NULL);"
        "INSERT INTO prefs VALUES('start', 'int', 1), ('" +
        PPS::TotalRewardCoin + "', 'int', 700), ('" + PPS::LevelNumber + "', 'int', 'seven'), ('" +
        PPS::SoundHandleVal + "', 'float', 'loud'), ('" + PPS::MosquitoON1 + "', 'int', 1)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  {
    engine::LogCapture log;
    auto store = platform::desktop::open_sqlite_store(path);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->moved_aside_to());
    EXPECT_EQ(log.lines().size(), 2u);
    GameWorld g(7);
    g.world.set_prefs(store.get());
    ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
    std::ostringstream out;
    pilot::Pilot pilot(g.world, 1, out);
    pilot.set_try_frame_budget(kTryBudget);
    for (long f = 0; f < kTryBudget + 600 && !pilot.finished(); ++f) g.world.run_frames(1);
    ASSERT_EQ(pilot.reports().size(), 1u) << out.str();
    EXPECT_EQ(pilot.reports()[0].level, 1);
    EXPECT_EQ(pilot.reports()[0].result, "Good job !");
    g.world.set_prefs(nullptr);
    ASSERT_TRUE(store->save());
  }
  engine::LogCapture log;
  auto store = platform::desktop::open_sqlite_store(path);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.lines().empty()) << "the next writes replaced both rows";
  EXPECT_EQ(store->get_int(PPS::TotalRewardCoin), 715);
  EXPECT_EQ(store->get_int(PPS::LevelNumber), 1);
  EXPECT_EQ(store->get_float(PPS::SoundHandleVal), 1.0f);
  EXPECT_EQ(store->get_int(PPS::MosquitoON1), 1);
  store.reset();
  std::filesystem::remove_all(dir);
}

// Store files edited by someone else (a column of another type, a slow trigger, a view, another
// table or index): each is set aside, and the game goes on from the level and coins it held.
class HostileStoreEdit : public testing::TestWithParam<test_support::StoreEdit> {};

TEST_P(HostileStoreEdit, TheGameGoesOnFromTheStoredLevelAndCoins) {
  std::string dir = (std::filesystem::temp_directory_path() / "mosquito-edit-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/prefs.sqlite3";
  ASSERT_EQ(test_support::make_edited_store(path, GetParam()), "");
  {
    engine::LogCapture log;
    auto store = platform::desktop::open_sqlite_store(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->moved_aside_to());
    GameWorld g(7);
    g.world.set_prefs(store.get());
    ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
    std::ostringstream out;
    pilot::Pilot pilot(g.world, 1, out);
    pilot.set_try_frame_budget(kTryBudget);
    for (long f = 0; f < kTryBudget + 600 && !pilot.finished(); ++f) g.world.run_frames(1);
    ASSERT_EQ(pilot.reports().size(), 1u) << out.str();
    EXPECT_EQ(pilot.reports()[0].level, test_support::kEditedLevel);
    EXPECT_GE(store->get_int(PPS::TotalRewardCoin), test_support::kEditedCoins);
    EXPECT_EQ(store->get_int(PPS::MosquitoON1), 1);
    g.world.set_prefs(nullptr);
    EXPECT_TRUE(store->save());
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Edits, HostileStoreEdit, testing::ValuesIn(test_support::kStoreEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
