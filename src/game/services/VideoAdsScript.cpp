/*
 * Wraps the second ad network behind one shared component that looks the service up again for each
 * operation, so a missing service makes a call do nothing or take its fallback. Banners wait in a
 * routine until they are ready, while interstitials and rewarded videos are tried once, at the
 * moment of the call. A rewarded show reports back through HandleShowResult, which passes a
 * completed video on to the game-over screen.
 */
#include "game/services/VideoAdsScript.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/screens/UIGameover.h"
#include "game/services/AppInstallationChecker.h"
#include "platform/device/device.h"

namespace game {

engine::Ref<VideoAdsScript> VideoAdsScript::videoAds;

void VideoAdsScript::awake() {
  if (videoAds && videoAds.get() != this) {
    node().destroy();
    return;
  }
  videoAds = this;
  node().survive_loads();
}

void VideoAdsScript::start() {
  if (videoAds.get() != this) return;
  const auto* device = world().service<platform::Device>();
  // Offline, neither the SDK's initialisation nor the automatic banner is started, and start does
  // not check again later.
  if (!device || !device->online()) return;
  if (auto* sdk = network()) sdk->initialize(ProjectId, testMode);
  if (IsLoadBannerStart) start_routine(ShowBannerWhenReady());
}

platform::SecondAdNetwork* VideoAdsScript::network() const {
  return world().service<platform::SecondAdNetwork>();
}

void VideoAdsScript::ShowBannerAds_Video() { start_routine(ShowBannerWhenReady()); }

engine::Routine VideoAdsScript::ShowBannerWhenReady() {
  // Polls twice a second with no limit on the number of tries. The service is fetched anew on each
  // pass, so no pointer to it is kept across the wait.
  for (;;) {
    auto* sdk = network();
    if (sdk && sdk->is_ready(BannerId)) {
      sdk->set_banner_position(platform::BannerPosition::BottomCenter);
      sdk->show_banner(BannerId);
      co_return;
    }
    co_await engine::wait_seconds(0.5f);
  }
}

void VideoAdsScript::HideBannerAds_Video() {
  if (auto* sdk = network()) sdk->hide_banner();
}

void VideoAdsScript::ShowInterstitialAds_Video() {
  auto* sdk = network();
  if (sdk && sdk->is_ready()) {
    sdk->show(InterstitialId);
    return;
  }
  engine::log_line("Interstitial ad not ready at the moment! Please try again later!");
  // The fallback when the network is missing or has nothing ready; without a checker instance, no
  // ad appears.
  if (AppInstallationChecker::instance) AppInstallationChecker::instance->ShowStaticAds();
}

void VideoAdsScript::ShowRewardedAds_Video() {
  auto* sdk = network();
  if (!sdk || !sdk->is_ready(RewardedId)) {
    engine::log_line("Rewarded video ads of the second network are not ready at the moment");
    return;
  }
  platform::ShowOptions options;
  // The result arrives after this method has returned, so the callback keeps a Ref and drops the
  // result if the component is gone.
  engine::Ref<VideoAdsScript> self(this);
  options.resultCallback = [self](platform::ShowResult result) {
    if (self) self->HandleShowResult(result);
  };
  sdk->show(RewardedId, options);
}

void VideoAdsScript::HandleShowResult(platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::Failed:
      engine::log_line("The ad failed to be shown.");
      break;
    case platform::ShowResult::Skipped:
      engine::log_line("The ad was skipped before reaching the end.");
      break;
    // Finished is the one result that claims the skin: a skipped or failed video is just logged.
    case platform::ShowResult::Finished:
      if (UIGameover::instance) UIGameover::instance->ClaimSkin();
      engine::log_line("The ad was successfully shown.");
      break;
  }
}

}  // namespace game
