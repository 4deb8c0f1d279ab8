/*
 * Puts the static state shared by the game's classes into one known state with a single call, so
 * that no test depends on which tests ran before it in the same process.
 */
#pragma once

// The game's statics outlive scenes and worlds; a test that starts a fresh game clears them first.

#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/feedback/FeedbackEffects.h"
#include "game/screens/SoundManagerScript.h"
#include "game/screens/UIGameover.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/AppInstallationChecker.h"
#include "game/services/IDValueStorage.h"
#include "game/services/PromoRetriveData.h"
#include "game/services/RemoteConfigLink.h"
#include "game/services/VideoAdsScript.h"

namespace game_test {

// Call this before the scene is built, as the constructors of BiteScene and GameWorld do: the hub
// registers its instance during the build, and a later call would empty it under the components
// that read it.
inline void ResetGameStatics() {
  game::GameOver::isBiting = false;
  game::GameOver::isDown = false;
  game::GameOver::isGameOver = false;
  game::GameOver::isLevelFinish = false;
  game::FeedbackEffects::instance.reset();
  game::UIGameover::Gameover_result.clear();
  game::UIGameover::instance.reset();
  game::AllObjectInstance::instance.reset();
  game::SoundManagerScript::instance.reset();
  game::AdsManagerScript::Instance.reset();
  game::VideoAdsScript::videoAds.reset();
  game::RemoteConfigLink::instance.reset();
  game::AppInstallationChecker::instance.reset();
  game::AppInstallationChecker::UIbnr.reset();
  game::AppInstallationChecker::bnr_number = 0;
  game::PromoRetriveData::Banner_Img.clear();
  game::PromoRetriveData::isLoadData = false;
  // The ID storage is refilled from the default package, not left empty like the references above.
  game::IDValueStorage::Fill(game::IDValueStorage::DefaultPackage);
}

}  // namespace game_test
