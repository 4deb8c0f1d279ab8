#pragma once

// A world with both test ad networks, an online headless device and the ad settings in the store,
// for the ad components' tests. Creatives are found by node name, closed through the pointer.

#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/PPS.h"
#include "game/screens/UIGameover.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/IDValueStorage.h"
#include "game/services/VideoAdsScript.h"
#include "platform/adsim/ad_creatives.h"
#include "platform/adsim/simulated_ad_services.h"
#include "platform/headless/headless_device.h"
#include "support/game_statics.h"
#include "support/ui_pointer.h"

namespace ads_test {

// What the ad-ID exchange would have stored.
struct StoredSettings {
  std::string status = "on";
  std::string banner = "ca-app-pub-3940256099942544/6300978111";
  std::string interstitial = "ca-app-pub-3940256099942544/1033173712";
  std::string rewarded = "ca-app-pub-3940256099942544/5224354917";
  std::string splash = "ca-app-pub-3940256099942544/1033173712";
  int splash_counter = 1;
};

class AdsWorld {
 public:
  explicit AdsWorld(const platform::AdSimulation& simulation = {}, bool online = true) {
    game_test::ResetGameStatics();
    game::VideoAdsScript::videoAds.reset();
    set_online(online);
    world.provide<platform::Device>(&device);
    ads = std::make_unique<platform::adsim::SimulatedAdServices>(world, simulation);
  }
  ~AdsWorld() {
    ads.reset();
    world.provide<platform::Device>(nullptr);
  }

  void set_online(bool online) {
    device.reach =
        online ? platform::Reachability::ViaLocalArea : platform::Reachability::NotReachable;
  }

  void store(const StoredSettings& s) {
    auto& p = world.prefs();
    using game::IDValueStorage;
    if (s.status.empty())
      p.delete_key(IDValueStorage::Ads_Status);
    else
      p.set_string(IDValueStorage::Ads_Status, s.status);
    p.set_string(IDValueStorage::Main_Banner, s.banner);
    p.set_string(IDValueStorage::Main_Interstitial, s.interstitial);
    p.set_string(IDValueStorage::Main_Rewarded, s.rewarded);
    p.set_string(IDValueStorage::Main_Interstitial_Splash, s.splash);
    p.set_int(IDValueStorage::SplashAds_Counter, s.splash_counter);
    p.save();
  }

  game::VideoAdsScript& add_video_ads() {
    return world.create_node("VideoAds").add_component<game::VideoAdsScript>();
  }
  game::AdsManagerScript& add_manager() {
    return world.create_node("AdSettings").add_component<game::AdsManagerScript>();
  }
  // A bare result screen: only its instance and ClaimSkin matter here.
  game::UIGameover& add_result_screen() {
    return world.create_node("CanvGameover").add_component<game::UIGameover>();
  }

  void run_seconds(double seconds) { world.run_frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  bool shown(const char* name) const { return world.find_active(name) != nullptr; }
  // The small print of the creative on screen: which network served it, and its unit.
  std::string served_by(const char* name) const {
    const engine::Node* n = world.find_active(name);
    const engine::Node* print = n ? n->find_descendant("SmallPrint") : nullptr;
    const auto* text = print ? print->get_component<engine::Text>() : nullptr;
    return text ? text->text : "";
  }
  // Whether the creative on screen says it is a test ad.
  bool tagged(const char* name) const {
    const engine::Node* n = world.find_active(name);
    const engine::Node* tag = n ? n->find_descendant("TestAdTag") : nullptr;
    const engine::Node* caption = tag ? tag->find_descendant("Caption") : nullptr;
    const auto* text = caption ? caption->get_component<engine::Text>() : nullptr;
    return text && text->text == "Test Ad";
  }
  bool close_ad() { return ui_pointer::click_node(world, platform::adsim::kCloseButton); }
  int skins_claimed() { return world.prefs().get_int(game::PPS::MosquitoSkin); }

  engine::World world;
  platform::HeadlessDevice device;
  std::unique_ptr<platform::adsim::SimulatedAdServices> ads;
};

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace ads_test
