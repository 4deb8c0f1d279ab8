#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/services/IDValueStorage.h"
#include "platform/services/settings.h"

namespace game {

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
