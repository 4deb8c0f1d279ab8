/*
 * Loads a banner, an interstitial and a rewarded ad from the main ad network and, at each showing,
 * chooses between that network and VideoAdsScript. The unit identifiers are read from the
 * preference store whenever an ad object is created, so the settings have to be stored before
 * start runs. Both show methods end by requesting a fresh ad, which keeps the next one loading
 * while the game goes on. Callbacks that reach back into the component hold an engine::Ref to it
 * and test that first.
 */
#include "game/services/AdsManagerScript.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/screens/UIGameover.h"
#include "game/services/IDValueStorage.h"
#include "game/services/VideoAdsScript.h"
#include "platform/device/device.h"

namespace game {

engine::Ref<AdsManagerScript> AdsManagerScript::Instance;

namespace {
// Stored under this bare name, unlike the IDValueStorage keys, which begin with the package
// identifier.
constexpr const char* kBannerShow = "bannerShow";
}  // namespace

void AdsManagerScript::awake() {
  if (Instance && Instance.get() != this) {
    destroy();
  } else {
    Instance = this;
  }
  node().survive_loads();
}

void AdsManagerScript::start() {
  // A copy that lost the claim in awake must request nothing, should its start still run.
  if (Instance.get() != this) return;
  if (auto* sdk = network("start")) sdk->initialize([] {});
  RequestInterstitial();
  RequestBanner();
  RequestRewardBasedVideo();
}

platform::MainAdNetwork* AdsManagerScript::network(const char* operation) const {
  auto* sdk = world().service<platform::MainAdNetwork>();
  if (!sdk)
    engine::log_line(std::string("AdsManagerScript: ") + operation +
                     ": the main ad network is not available");
  return sdk;
}

// A host without a device service counts as offline, which sends both show methods to
// VideoAdsScript.
bool AdsManagerScript::online() const {
  const auto* device = world().service<platform::Device>();
  return device && device->online();
}

platform::AdRequest AdsManagerScript::CreateAdRequest() const { return platform::AdRequest{}; }

void AdsManagerScript::RequestBanner() {
  auto& prefs = world().prefs();
  // The second network gets the banner only when the status is not "on" and the main identifier is
  // empty as well. A status of "off" with an identifier stored still requests the main banner,
  // whereas in the show methods either condition alone rules the main network out.
  if (prefs.get_string(IDValueStorage::Ads_Status) != "on" &&
      prefs.get_string(IDValueStorage::Main_Banner).empty() && VideoAdsScript::videoAds) {
    VideoAdsScript::videoAds->ShowBannerAds_Video();
    return;
  }
  // Written before the network is looked up, so the flag can be 1 with no banner made;
  // HideBannerAds therefore tests bannerView too.
  prefs.set_int(kBannerShow, 1);
  prefs.save();
  auto* sdk = network("RequestBanner");
  if (!sdk) return;
  bannerView = sdk->create_banner_view(prefs.get_string(IDValueStorage::Main_Banner),
                                       platform::AdSize::SmartBanner, platform::AdPosition::Bottom);
  engine::Ref<AdsManagerScript> self(this);
  bannerView->on_loaded = [] { engine::log_line("HandleAdLoaded event received"); };
  // Handlers are set before load so that no event of the request can come too early for them.
  bannerView->on_failed_to_load = [self](const std::string&) {
    if (self) self->HandleAdFailedToLoad();
  };
  bannerView->on_opening = [] { engine::log_line("HandleAdOpened event received"); };
  bannerView->on_closed = [] { engine::log_line("HandleAdClosed event received"); };
  bannerView->load(CreateAdRequest());
}

void AdsManagerScript::HandleAdFailedToLoad() {
  if (VideoAdsScript::videoAds) VideoAdsScript::videoAds->ShowBannerAds_Video();
}

void AdsManagerScript::HideBannerAds() {
  if (world().prefs().get_int(kBannerShow) != 1 || !bannerView) return;
  // This hides the main network's banner only. Dropping the pointer afterwards makes a second call
  // return at the test above.
  bannerView->hide();
  bannerView->destroy();
  bannerView.reset();
}

void AdsManagerScript::RequestInterstitial() {
  auto* sdk = network("RequestInterstitial");
  if (!sdk) return;
  interstitial =
      sdk->create_interstitial(world().prefs().get_string(IDValueStorage::Main_Interstitial));
  interstitial->on_loaded = [] { engine::log_line("HandleInterstitialLoaded event received"); };
  // A failed load is not retried here; the next ShowInterstitial requests again.
  interstitial->on_failed_to_load = [](const std::string&) {};
  interstitial->on_opening = [] { engine::log_line("HandleInterstitialOpened event received"); };
  interstitial->on_closed = [] { engine::log_line("HandleInterstitialClosed event received"); };
  interstitial->load(CreateAdRequest());
}

void AdsManagerScript::RequestRewardBasedVideo() {
  auto* sdk = network("RequestRewardBasedVideo");
  if (!sdk) return;
  rewardedAd = sdk->create_rewarded_ad(world().prefs().get_string(IDValueStorage::Main_Rewarded));
  engine::Ref<AdsManagerScript> self(this);
  rewardedAd->on_loaded = [] { engine::log_line("HandleRewardedAdLoaded event received"); };
  rewardedAd->on_opening = [] { engine::log_line("HandleRewardedAdOpening event received"); };
  rewardedAd->on_failed_to_show = [](const std::string& message) {
    engine::log_line("HandleRewardedAdFailedToShow event received with message: " + message);
  };
  rewardedAd->on_user_earned_reward = [self](const platform::Reward& reward) {
    if (self) self->HandleUserEarnedReward(reward);
  };
  rewardedAd->on_closed = [] { engine::log_line("HandleRewardedAdClosed event received"); };
  rewardedAd->load(platform::AdRequest{});
}

void AdsManagerScript::ShowInterstitial() {
  auto& prefs = world().prefs();
  if (prefs.get_string(IDValueStorage::Ads_Status) == "on" &&
      !prefs.get_string(IDValueStorage::Main_Interstitial).empty() && online()) {
    // Once the settings allow the main network, an ad that is not loaded yet means nothing is
    // shown; VideoAdsScript is not asked instead.
    if (interstitial && interstitial->is_loaded()) interstitial->show();
  } else if (VideoAdsScript::videoAds) {
    VideoAdsScript::videoAds->ShowInterstitialAds_Video();
  }
  RequestInterstitial();
}

void AdsManagerScript::ShowRewardedAd() {
  auto& prefs = world().prefs();
  if (prefs.get_string(IDValueStorage::Ads_Status) == "on" &&
      !prefs.get_string(IDValueStorage::Main_Rewarded).empty() && online()) {
    // Showing grants nothing by itself: the reward comes through on_user_earned_reward, set in
    // RequestRewardBasedVideo.
    if (rewardedAd && rewardedAd->is_loaded()) rewardedAd->show();
  } else if (VideoAdsScript::videoAds) {
    VideoAdsScript::videoAds->ShowRewardedAds_Video();
  }
  RequestRewardBasedVideo();
}

void AdsManagerScript::HandleUserEarnedReward(const platform::Reward& reward) {
  // The claim does not depend on the reward's amount or type, which are only logged. Without a
  // UIGameover instance nothing is claimed.
  if (UIGameover::instance) UIGameover::instance->ClaimSkin();
  engine::log_line("HandleRewardedAdRewarded event received for " +
                   engine::format_float(static_cast<float>(reward.amount)) + " " + reward.type);
}

}  // namespace game
