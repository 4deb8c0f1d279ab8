#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "platform/settings.h"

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

// Maps a reply body onto Data by member name. Absent members keep their defaults; a body that is
// not a JSON object, or a member of another kind (a 32-bit integer is a whole number that fits),
// gives nothing, with the reason in `error`.
std::optional<Data> ParseAdsIDReply(std::string_view body, std::string* error = nullptr);
// The record as JSON text, for the log.
std::string AdsIDReplyText(const Data& data);

// The middle link of the ad-settings chain: posts the package identifier to the ad-ID server,
// stores the reply's ad settings under IDValueStorage's keys and switches on AdsManagerScript of
// its node. Switched on by RemoteConfigLink; on_enable runs the exchange, start clears the keys
// of an earlier run, and the reply is handled only after that, however soon it arrives.
class AdsIDGet : public engine::Component {
 public:
  bool isTest = false;

 protected:
  void on_enable() override;
  void start() override;

 private:
  std::string Serverlink = platform::Settings{}.ad_id_server;
  bool started_ = false;

  engine::Routine Upload(std::string package);
  void StoreTestValues();
  void StoreReply(const Data& data);
  void SwitchOnManager();
};

}  // namespace game
