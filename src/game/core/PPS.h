#pragma once

#include <string>

namespace game {

// Every progress key of the game. The texts are a storage format on the device: they must never
// change, typos ("capecity", "unloack") included. Composite keys are a base text followed by a
// decimal number, built by the caller at the moment of use.
class PPS {
 public:
  PPS() = delete;

  inline static const std::string mosquito = "mosquito.vendri";
  inline static const std::string SpeedUpSensitivity = mosquito + ".sensitivity";
  inline static const std::string EnvironmentNumber = "mosquito.level.number";
  inline static const std::string LevelNumber = mosquito + ".level.complete.number";
  inline static const std::string LevelCounter = "mosquito.level.counter";
  inline static const std::string TotalRewardCoin = "mosquito.total.coin.reward";
  inline static const std::string SpeedUpCoin = "mosquito.speed.up.coin";
  inline static const std::string SpeedUpLevel = "mosquito.speed.up.level";
  inline static const std::string VibrationSetting = "mosquito.vibration.setting";
  inline static const std::string GameoverUnlock = "mosquito.game.over";
  inline static const std::string MosquitoModelNumber = "mosquito.model.number";
  inline static const std::string ModelUnloackTime = "mosquito.model.unlock.time";
  inline static const std::string MosquitoMode = "mosquito.model.unloack.number";
  inline static const std::string MosquitoMode0 = MosquitoMode + "0";
  inline static const std::string MosquitoMode1 = MosquitoMode + "1";
  inline static const std::string MosquitoMode2 = MosquitoMode + "2";
  inline static const std::string MosquitoMode3 = MosquitoMode + "3";
  inline static const std::string MosquitoID = "selected.mosquito.id";
  inline static const std::string MosquitoSkin = "mosquito.unlock.skin";
  inline static const std::string MosquitoSkin1 = MosquitoSkin + "1";
  inline static const std::string MosquitoSkin2 = MosquitoSkin + "2";
  inline static const std::string MosquitoSkin3 = MosquitoSkin + "3";
  inline static const std::string MosquitoON = "mosquito.model.enable.on";
  inline static const std::string MosquitoON1 = MosquitoON + "1";
  inline static const std::string MosquitoON2 = MosquitoON + "2";
  inline static const std::string MosquitoON3 = MosquitoON + "3";
  inline static const std::string TotalSucking = "mosquito.total.sucking";
  inline static const std::string BloodBarCapecity = "mosquito.blood.capecity";
  inline static const std::string BloodBarX = "mosquito.blood.capecity.X";
  inline static const std::string HumanNumber = "human.number.count.mosquito";
  inline static const std::string HumanNumber1 = HumanNumber + "1";
  inline static const std::string HumanNumber2 = HumanNumber + "2";
  inline static const std::string HumanNumber3 = HumanNumber + "3";
  inline static const std::string HumanNumber4 = HumanNumber + "4";
  inline static const std::string HumanNumber5 = HumanNumber + "5";
  inline static const std::string HumanNumber6 = HumanNumber + "6";
  inline static const std::string HumanNumber7 = HumanNumber + "7";
  inline static const std::string HumanNumber8 = HumanNumber + "8";
  inline static const std::string HumanNumber9 = HumanNumber + "9";
  inline static const std::string HumanNumber10 = HumanNumber + "10";
  inline static const std::string SoundHandleVal = mosquito + ".sound.handler.value";
  // The number of a level whose win is paid but which has not been left for the next level yet.
  inline static const std::string LevelWon = "mosquito.level.won";
};

}  // namespace game
