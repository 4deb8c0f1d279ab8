#pragma once

#include <string>

#include "platform/package_id.h"

namespace game {

// The keys of the ad settings in the preference store: the app's package identifier immediately
// followed by a suffix, with no separator ("a.b" + "ads.status" is "a.bads.status"). The suffixes
// are a storage format and never change ("seconde" included).
//
// The fields start from the default package identifier; the app calls Fill with the real one at
// start-up, before any scene is built, so every reader sees the final texts.
class IDValueStorage {
 public:
  IDValueStorage() = delete;

  inline static const std::string DefaultPackage = platform::kDefaultPackageId;

  inline static std::string IdVal = DefaultPackage;
  inline static std::string Ads_Status = IdVal + "ads.status";
  inline static std::string Ads_Second = IdVal + "ads.seconde";
  inline static std::string Main_Banner = IdVal + "admob.banner";
  inline static std::string Main_Interstitial = IdVal + "admob.full";
  inline static std::string Main_Rewarded = IdVal + "admob.reward";
  inline static std::string Main_Interstitial_Splash = IdVal + "admob.splash";
  inline static std::string Exchange_Banner = IdVal + "adx.banner";
  inline static std::string Exchange_Interstitial = IdVal + "adx.full";
  inline static std::string Exchange_Rewarded = IdVal + "adx.reward";
  inline static std::string Exchange_Interstitial_Splash = IdVal + "adx.splash";
  inline static std::string Ads_Counter = IdVal + "ads.counter";
  inline static std::string SplashAds_Counter = IdVal + "splash.counter";
  inline static std::string Serverlink = IdVal + "fb.server.link";

  // Refills every key, in declaration order, from the package identifier.
  static void Fill(const std::string& package_identifier) {
    IdVal = package_identifier;
    Ads_Status = IdVal + "ads.status";
    Ads_Second = IdVal + "ads.seconde";
    Main_Banner = IdVal + "admob.banner";
    Main_Interstitial = IdVal + "admob.full";
    Main_Rewarded = IdVal + "admob.reward";
    Main_Interstitial_Splash = IdVal + "admob.splash";
    Exchange_Banner = IdVal + "adx.banner";
    Exchange_Interstitial = IdVal + "adx.full";
    Exchange_Rewarded = IdVal + "adx.reward";
    Exchange_Interstitial_Splash = IdVal + "adx.splash";
    Ads_Counter = IdVal + "ads.counter";
    SplashAds_Counter = IdVal + "splash.counter";
    Serverlink = IdVal + "fb.server.link";
  }
};

}  // namespace game
