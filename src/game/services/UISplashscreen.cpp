/*
 * Runs a timed splash in which an interstitial is requested early and shown later, so that it has
 * time to load behind the picture. Online, a routine drives the request, the decision to show and
 * the reveal of the start canvas; offline, the picture is hidden at once. The routine and the ad's
 * callbacks share the interstitial and the picture, and hiding the picture twice does no harm.
 */
#include "game/services/UISplashscreen.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/services/IDValueStorage.h"
#include "platform/device/device.h"

namespace game {

void UISplashscreen::on_enable() {
  if (go_splash) go_splash->set_active(true);
  auto* sdk = world().service<platform::MainAdNetwork>();
  if (sdk) sdk->initialize([] {});
  const auto* device = world().service<platform::Device>();
  if (device && device->online()) {
    start_routine(waitAndShowAd());
    return;
  }
  world().time().set_time_scale(1.0f);
  HideSplash();
}

engine::Routine UISplashscreen::waitAndShowAd() {
  // With the default waitTime of 4, the request goes out after 2 seconds and the decision falls 5
  // seconds later, 7 seconds after activation.
  co_await engine::wait_seconds(waitTime - 2.0f);
  RequestInterstitial();
  co_await engine::wait_seconds(waitTime + 1.0f);
  if (world().prefs().get_int(IDValueStorage::SplashAds_Counter) == 1) ShowInterstitial();
  // Hides the picture whether or not an ad was shown, so the splash does not depend on the ad's
  // close event.
  HideSplash();
  if (engine::Node* start = world().find_active("CanvStart")) {
    if (engine::Node* first = start->child(0)) first->set_active(true);
  } else {
    engine::log_line("UISplashscreen: no active node named CanvStart");
  }
}

platform::AdRequest UISplashscreen::CreateAdRequest() const { return platform::AdRequest{}; }

void UISplashscreen::RequestInterstitial() {
  auto* sdk = world().service<platform::MainAdNetwork>();
  if (!sdk) return;
  interstitial = sdk->create_interstitial(
      world().prefs().get_string(IDValueStorage::Main_Interstitial_Splash));
  engine::Ref<UISplashscreen> self(this);
  // The handlers are attached before load, so an event raised during loading finds them in place.
  interstitial->on_loaded = [] { engine::log_line("HandleInterstitialLoaded event received"); };
  interstitial->on_failed_to_load = [](const std::string&) {};
  interstitial->on_opening = [] { engine::log_line("HandleInterstitialOpened event received"); };
  // The ad can outlive this component, so the handler holds a Ref and tests it before use.
  interstitial->on_closed = [self] {
    if (self) self->HideSplash();
    engine::log_line("HandleInterstitialClosed event received");
  };
  interstitial->load(CreateAdRequest());
}

void UISplashscreen::ShowInterstitial() {
  auto& prefs = world().prefs();
  if (prefs.get_string(IDValueStorage::Ads_Status) != "on" ||
      prefs.get_string(IDValueStorage::Main_Interstitial_Splash).empty())
    return;
  if (interstitial && interstitial->is_loaded())
    interstitial->show();
  else
    HideSplash();
}

void UISplashscreen::HideSplash() {
  if (go_splash) go_splash->set_active(false);
}

}  // namespace game
