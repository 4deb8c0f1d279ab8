#include "game/services/AdsManagerScript.h"

#include "engine/base/log.h"

namespace game {

engine::Ref<AdsManagerScript> AdsManagerScript::Instance;

void AdsManagerScript::on_enable() { Instance = this; }

void AdsManagerScript::RequestBanner() { engine::log_line("AdsManagerScript: RequestBanner: no ad network is connected"); }

void AdsManagerScript::ShowInterstitial() {
  engine::log_line("AdsManagerScript: ShowInterstitial: no ad network is connected");
}

void AdsManagerScript::ShowRewardedAd() {
  engine::log_line("AdsManagerScript: ShowRewardedAd: no ad network is connected");
}

}  // namespace game
