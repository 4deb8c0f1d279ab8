#include "game/humans/LevelSettingScript.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/screens/WonLevel.h"

namespace game {

namespace {

// A stored 0 counts as unset; so does a number below it, which no level, counter or multiplier is,
// and one above what play can reach, which would stop the game for good (a multiplier no bite
// fills, a counter past the unlocks).
void WriteWhenUnset(engine::PrefStore& prefs, const std::string& key, int value,
                    std::int32_t highest = std::numeric_limits<std::int32_t>::max()) {
  const std::int32_t stored = prefs.get_int(key);
  if (stored > 0 && stored <= highest) return;
  prefs.set_int(key, value);
  prefs.save();
}

// A claim count play cannot reach (below none, above the skins there are) becomes the count of
// skins claimed in order, so that the next claim unlocks the first skin still locked.
void RepairSkinClaims(engine::PrefStore& prefs) {
  const std::int32_t claims = prefs.get_int(PPS::MosquitoSkin);
  if (claims >= 0 && claims <= kClaimableSkins) return;
  std::int32_t claimed = 0;
  while (claimed < kClaimableSkins &&
         prefs.get_int(PPS::MosquitoON + std::to_string(claimed + 1)) == 1)
    ++claimed;
  prefs.set_int(PPS::MosquitoSkin, claimed);
  prefs.save();
}

// Progress that only play writes. The hub's first-run price and speed level are not among them
// (the hub writes those before this component's first run), nor the room index, which a fresh
// store may be given to start in another room.
bool HoldsProgress(const engine::PrefStore& prefs) {
  for (const std::string* key : {&PPS::LevelNumber, &PPS::LevelCounter, &PPS::TotalRewardCoin,
                                 &PPS::BloodBarX, &PPS::MosquitoSkin})
    if (prefs.get_int(*key) != 0) return true;
  return false;
}

}  // namespace

void LevelSettingScript::on_enable() {
  engine::PrefStore& prefs = world().prefs();

  if (prefs.get_int("start") == 0) {
    // A first-run flag that no longer reads (damaged, or of another kind) in a store that holds
    // progress is repaired: granting the first-run coins again would reset the balance.
    if (HoldsProgress(prefs)) {
      engine::log_line(
          "LevelSettingScript: \"start\" does not read in a store with progress; "
          "repaired, the first-run coins are not granted again");
    } else {
      prefs.set_int(PPS::TotalRewardCoin, 500);
      prefs.save();
    }
    prefs.set_int("start", 1);
    prefs.save();
  }
  SettleWonLevel(prefs);
  WriteWhenUnset(prefs, PPS::LevelNumber, 1);
  WriteWhenUnset(prefs, PPS::LevelCounter, 1, kLastLevelCounter);
  if (txt_level) txt_level->text = "Level : " + std::to_string(prefs.get_int(PPS::LevelNumber));
  WriteWhenUnset(prefs, PPS::BloodBarX, 1, kHighestBloodBarX);
  RepairSkinClaims(prefs);
  prefs.set_int(PPS::BloodBarCapecity, SaturatingMul(prefs.get_int(PPS::BloodBarX), 8));
  prefs.save();

  DisableEnv();
  EnableEnv(prefs.get_int(PPS::EnvironmentNumber));
}

void LevelSettingScript::DisableEnv() {
  for (engine::Node* room : Env_Parent->children()) room->set_active(false);
}

void LevelSettingScript::EnableEnv(std::int32_t levelno) {
  engine::PrefStore& prefs = world().prefs();
  const auto rooms = static_cast<std::int32_t>(Env_Parent->child_count());
  if (levelno >= rooms || levelno < 0) {
    // After the last room the game starts over with the first.
    prefs.set_int(PPS::EnvironmentNumber, 0);
    prefs.save();
    levelno = 0;
  }
  engine::Node* room = Env_Parent->child(static_cast<std::size_t>(levelno));
  if (!room) {
    engine::log_line("LevelSettingScript: no room under '" + Env_Parent->name() + "'");
    return;
  }
  room->set_active(true);

  if (EnvAngle.empty()) {
    engine::log_line("LevelSettingScript: no room angle to draw; the room keeps its heading");
  } else {
    const int drawn = world().random().range(0, static_cast<int>(EnvAngle.size()));
    room->set_local_euler(engine::Vec3(0.0f, EnvAngle[static_cast<std::size_t>(drawn)], 0.0f));
  }

  engine::Node* point = room->find_child("PlayerPoint");
  if (!point) {
    engine::log_line("LevelSettingScript: room '" + room->name() + "' has no PlayerPoint");
    return;
  }
  const engine::Vec3 p = point->position();
  AllObjectInstance::instance->player->set_position(p);
  if (Camera_Parent) Camera_Parent->set_position(engine::Vec3(p.x - 1.0f, p.y, p.z - 3.0f));
}

}  // namespace game
