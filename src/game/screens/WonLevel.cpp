/*
 * Moves the player past a won level by means of a mark in the preferences that holds the number of
 * that level. MarkLevelWon sets it, and both GoOnToNextLevel and SettleWonLevel remove it, the
 * latter at a level's build.
 */
#include "game/screens/WonLevel.h"

#include <string>

#include "engine/base/log.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"

namespace game {

void MarkLevelWon(engine::PrefStore& prefs) {
  prefs.set_int(PPS::LevelWon, prefs.get_int(PPS::LevelNumber));
}

void GoOnToNextLevel(engine::PrefStore& prefs, bool grow_bar) {
  if (grow_bar) {
    // The counter is tested before it is raised below, so this sees the value of the level being
    // left.
    if (prefs.get_int(PPS::LevelCounter) == 1) prefs.set_float("fillImage", 0.2f);
    const int multiplier = SaturatingAdd(prefs.get_int(PPS::BloodBarX), 1);
    prefs.set_int(PPS::BloodBarX, multiplier);
    // A stored multiplier of 4 becomes 5 and the capacity 40.
    prefs.set_int(PPS::BloodBarCapecity, SaturatingMul(multiplier, 8));
  }
  AddToStoredInt(prefs, PPS::LevelNumber, 1);
  AddToStoredInt(prefs, PPS::LevelCounter, 1);
  prefs.delete_key(PPS::LevelWon);
}

bool SettleWonLevel(engine::PrefStore& prefs) {
  const int won = prefs.get_int(PPS::LevelWon);
  if (won == 0) return false;
  // A mark for another level is stale (the level was changed by other means): nothing to settle.
  const bool pending = won == prefs.get_int(PPS::LevelNumber);
  // Mark 7 at level 7 goes on to level 8; mark 7 at level 9 is just deleted.
  if (pending) {
    engine::log_line("Level " + std::to_string(won) +
                     " was won and left on its result screen: going on to the next");
    GoOnToNextLevel(prefs, true);
  } else {
    prefs.delete_key(PPS::LevelWon);
  }
  prefs.save();
  return pending;
}

}  // namespace game
