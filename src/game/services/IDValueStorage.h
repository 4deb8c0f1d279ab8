#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device/package_id.h"

namespace game {

// The ad-ID server's counters and unit identifiers: the member "data" of its reply.
struct ID {
  std::int32_t ads_counter = 0;
  std::int32_t splash_counter = 0;
  std::string admob_banner;
  std::string admob_full_middle;
  std::string admob_full_splash;
  std::string admob_rewarded;
  std::string adx_banner;
  std::string adx_full_middle;
  std::string adx_full_splash;
  std::string adx_rewarded;
};

// The ad-ID server's reply. has_status / has_data say whether those members were there.
struct Data {
  std::string status;
  std::string package_name;
  std::string ads_status;
  std::int32_t ads_second = 0;
  ID data;
  bool has_status = false;
  bool has_data = false;
};

// The keys of the ad settings in the preference store: the app's package identifier immediately
// followed by a suffix, with no separator ("a.b" + "ads.status" is "a.bads.status"). The suffixes
// are a storage format and never change ("seconde" included); they live in kAdSettings below.
//
// The fields start from the default package identifier; the app calls Fill with the real one at
// start-up, before any scene is built, so every reader sees the final texts.
class IDValueStorage {
 public:
  IDValueStorage() = delete;

  inline static const std::string DefaultPackage = platform::kDefaultPackageId;

  inline static std::string IdVal;
  inline static std::string Ads_Status;
  inline static std::string Ads_Second;
  inline static std::string Main_Banner;
  inline static std::string Main_Interstitial;
  inline static std::string Main_Rewarded;
  inline static std::string Main_Interstitial_Splash;
  inline static std::string Exchange_Banner;
  inline static std::string Exchange_Interstitial;
  inline static std::string Exchange_Rewarded;
  inline static std::string Exchange_Interstitial_Splash;
  inline static std::string Ads_Counter;
  inline static std::string SplashAds_Counter;
  inline static std::string Serverlink;

  // Refills every key, in the order of kAdSettings, from the package identifier.
  static void Fill(const std::string& package_identifier);

 private:
  inline static const bool filled_ = (Fill(DefaultPackage), true);
};

// One ad setting: its key, where the ad-ID server's reply carries it (exactly one of the four
// record members, none for the link, which comes from remote configuration) and the value the
// test mode stores.
struct AdSetting {
  std::string* key;
  std::string_view suffix;
  // The member's name in the reply: at its top (record Data) or inside "data" (record ID).
  std::string_view member{};
  std::string Data::*top_text = nullptr;
  std::int32_t Data::*top_number = nullptr;
  std::string ID::*data_text = nullptr;
  std::int32_t ID::*data_number = nullptr;
  std::string_view test_text{};
  std::int32_t test_number = 0;

  // Fetched from the ad-ID server (every setting but the link).
  constexpr bool fetched() const { return !member.empty(); }
  constexpr bool number() const { return top_number || data_number; }
  constexpr bool in_data() const { return data_text || data_number; }
};

// Every ad-settings key, in the order of the reply's members.
inline constexpr std::array<AdSetting, 13> kAdSettings = {{
    {.key = &IDValueStorage::Ads_Status,
     .suffix = "ads.status",
     .member = "ads_status",
     .top_text = &Data::ads_status,
     .test_text = "on"},
    {.key = &IDValueStorage::Ads_Second,
     .suffix = "ads.seconde",
     .member = "ads_second",
     .top_number = &Data::ads_second,
     .test_number = 1},
    {.key = &IDValueStorage::Ads_Counter,
     .suffix = "ads.counter",
     .member = "ads_counter",
     .data_number = &ID::ads_counter,
     .test_number = 1},
    {.key = &IDValueStorage::SplashAds_Counter,
     .suffix = "splash.counter",
     .member = "splash_counter",
     .data_number = &ID::splash_counter,
     .test_number = 1},
    {.key = &IDValueStorage::Main_Banner,
     .suffix = "admob.banner",
     .member = "admob_banner",
     .data_text = &ID::admob_banner,
     .test_text = "ca-app-pub-3940256099942544/6300978111"},
    {.key = &IDValueStorage::Main_Interstitial,
     .suffix = "admob.full",
     .member = "admob_full_middle",
     .data_text = &ID::admob_full_middle,
     .test_text = "ca-app-pub-3940256099942544/1033173712"},
    {.key = &IDValueStorage::Main_Interstitial_Splash,
     .suffix = "admob.splash",
     .member = "admob_full_splash",
     .data_text = &ID::admob_full_splash,
     .test_text = "ca-app-pub-3940256099942544/1033173712"},
    {.key = &IDValueStorage::Main_Rewarded,
     .suffix = "admob.reward",
     .member = "admob_rewarded",
     .data_text = &ID::admob_rewarded,
     .test_text = "ca-app-pub-3940256099942544/5224354917"},
    {.key = &IDValueStorage::Exchange_Banner,
     .suffix = "adx.banner",
     .member = "adx_banner",
     .data_text = &ID::adx_banner,
     .test_text = "/6499/example/banner"},
    {.key = &IDValueStorage::Exchange_Interstitial,
     .suffix = "adx.full",
     .member = "adx_full_middle",
     .data_text = &ID::adx_full_middle,
     .test_text = "/6499/example/interstitial"},
    {.key = &IDValueStorage::Exchange_Interstitial_Splash,
     .suffix = "adx.splash",
     .member = "adx_full_splash",
     .data_text = &ID::adx_full_splash,
     .test_text = "/6499/example/interstitial"},
    {.key = &IDValueStorage::Exchange_Rewarded,
     .suffix = "adx.reward",
     .member = "adx_rewarded",
     .data_text = &ID::adx_rewarded,
     .test_text = "/6499/example/rewarded"},
    {.key = &IDValueStorage::Serverlink, .suffix = "fb.server.link"},
}};

inline void IDValueStorage::Fill(const std::string& package_identifier) {
  IdVal = package_identifier;
  for (const AdSetting& setting : kAdSettings) *setting.key = IdVal + std::string(setting.suffix);
}

}  // namespace game
