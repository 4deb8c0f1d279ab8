/*
 * Compares the key strings of PPS with literal copies of their texts, so that a changed key in PPS
 * fails here. The table pairs the address of a field with the expected text, and one loop checks
 * all pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/PPS.h"

namespace {

using game::PPS;

// Pairs a key with the text it has to hold. The key is a pointer to the PPS string itself, so the
// test reads the constant that the game uses and not a copy.
struct KeyCase {
  const std::string* field;
  const char* text;
};

// The texts are what the device's store holds; a changed letter loses the player's progress.
TEST(ProgressKeys, EveryKeyKeepsItsStoredTextLetterForLetter) {
  // Spellings such as "unloack" and "capecity" are part of the stored texts and have to stay. The
  // numbered keys must equal their base key plus the digit, because other code builds them that
  // way: MosquitoSkin + "1" has to give the same text as MosquitoSkin1.
  const std::vector<KeyCase> keys{
      {&PPS::mosquito, "mosquito.vendri"},
      {&PPS::SpeedUpSensitivity, "mosquito.vendri.sensitivity"},
      {&PPS::EnvironmentNumber, "mosquito.level.number"},
      {&PPS::LevelNumber, "mosquito.vendri.level.complete.number"},
      {&PPS::LevelCounter, "mosquito.level.counter"},
      {&PPS::TotalRewardCoin, "mosquito.total.coin.reward"},
      {&PPS::SpeedUpCoin, "mosquito.speed.up.coin"},
      {&PPS::SpeedUpLevel, "mosquito.speed.up.level"},
      {&PPS::VibrationSetting, "mosquito.vibration.setting"},
      {&PPS::GameoverUnlock, "mosquito.game.over"},
      {&PPS::MosquitoModelNumber, "mosquito.model.number"},
      {&PPS::ModelUnloackTime, "mosquito.model.unlock.time"},
      {&PPS::MosquitoMode, "mosquito.model.unloack.number"},
      {&PPS::MosquitoMode0, "mosquito.model.unloack.number0"},
      {&PPS::MosquitoMode1, "mosquito.model.unloack.number1"},
      {&PPS::MosquitoMode2, "mosquito.model.unloack.number2"},
      {&PPS::MosquitoMode3, "mosquito.model.unloack.number3"},
      {&PPS::MosquitoID, "selected.mosquito.id"},
      {&PPS::MosquitoSkin, "mosquito.unlock.skin"},
      {&PPS::MosquitoSkin1, "mosquito.unlock.skin1"},
      {&PPS::MosquitoSkin2, "mosquito.unlock.skin2"},
      {&PPS::MosquitoSkin3, "mosquito.unlock.skin3"},
      {&PPS::MosquitoON, "mosquito.model.enable.on"},
      {&PPS::MosquitoON1, "mosquito.model.enable.on1"},
      {&PPS::MosquitoON2, "mosquito.model.enable.on2"},
      {&PPS::MosquitoON3, "mosquito.model.enable.on3"},
      {&PPS::TotalSucking, "mosquito.total.sucking"},
      {&PPS::BloodBarCapecity, "mosquito.blood.capecity"},
      {&PPS::BloodBarX, "mosquito.blood.capecity.X"},
      {&PPS::HumanNumber, "human.number.count.mosquito"},
      {&PPS::HumanNumber1, "human.number.count.mosquito1"},
      {&PPS::HumanNumber2, "human.number.count.mosquito2"},
      {&PPS::HumanNumber3, "human.number.count.mosquito3"},
      {&PPS::HumanNumber4, "human.number.count.mosquito4"},
      {&PPS::HumanNumber5, "human.number.count.mosquito5"},
      {&PPS::HumanNumber6, "human.number.count.mosquito6"},
      {&PPS::HumanNumber7, "human.number.count.mosquito7"},
      {&PPS::HumanNumber8, "human.number.count.mosquito8"},
      {&PPS::HumanNumber9, "human.number.count.mosquito9"},
      {&PPS::HumanNumber10, "human.number.count.mosquito10"},
      {&PPS::SoundHandleVal, "mosquito.vendri.sound.handler.value"},
  };
  // EXPECT_EQ compares the characters, not the addresses, and carries on after a mismatch, so one
  // run reports all wrong keys.
  for (const KeyCase& k : keys) EXPECT_EQ(*k.field, k.text) << "expected " << k.text;
}

}  // namespace
