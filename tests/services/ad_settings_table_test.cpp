// The table of ad settings that the keys, the reply reader, the test mode and the stand-in server
// all read: each key is filled from it, and each fetched setting has one member and one place.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/services/IDValueStorage.h"

namespace {

using game::AdSetting;
using game::IDValueStorage;
using game::kAdSettings;

TEST(AdSettingsTable, FillsEveryKeyFromThePackageAndItsOwnSuffix) {
  IDValueStorage::Fill("a.b");
  const std::string* fields[] = {
      &IDValueStorage::Ads_Status,        &IDValueStorage::Ads_Second,
      &IDValueStorage::Main_Banner,       &IDValueStorage::Main_Interstitial,
      &IDValueStorage::Main_Rewarded,     &IDValueStorage::Main_Interstitial_Splash,
      &IDValueStorage::Exchange_Banner,   &IDValueStorage::Exchange_Interstitial,
      &IDValueStorage::Exchange_Rewarded, &IDValueStorage::Exchange_Interstitial_Splash,
      &IDValueStorage::Ads_Counter,       &IDValueStorage::SplashAds_Counter,
      &IDValueStorage::Serverlink};
  std::set<std::string> keys;
  for (const std::string* field : fields) {
    EXPECT_EQ(field->rfind("a.b", 0), 0u) << *field;
    EXPECT_GT(field->size(), 3u) << "a key is more than the package";
    keys.insert(*field);
  }
  EXPECT_EQ(keys.size(), std::size(fields)) << "no two settings share a key";
  for (const AdSetting& s : kAdSettings) EXPECT_EQ(*s.key, "a.b" + std::string(s.suffix));
  IDValueStorage::Fill(IDValueStorage::DefaultPackage);
  EXPECT_EQ(IDValueStorage::Ads_Status, IDValueStorage::DefaultPackage + "ads.status");
}

TEST(AdSettingsTable, EachFetchedSettingLandsInOneRecordMemberOfItsKind) {
  std::set<std::string_view> members;
  for (const AdSetting& s : kAdSettings) {
    const int places = (s.top_text != nullptr) + (s.top_number != nullptr) +
                       (s.data_text != nullptr) + (s.data_number != nullptr);
    EXPECT_EQ(places, s.fetched() ? 1 : 0) << s.suffix;
    if (s.fetched()) {
      EXPECT_TRUE(members.insert(s.member).second) << s.member;
    }
  }
  EXPECT_EQ(members.size(), 12u);
}

}  // namespace
