#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/sprite.h"
#include "platform/pictures/image_decoder.h"

namespace game {

// A downloaded banner picture: named with the game identifier it was downloaded for, drawn
// through the run-time picture of `sprite`.
struct BannerTexture {
  std::string name;
  engine::Sprite sprite;
  int width = 0;
  int height = 0;
};

// The three promoted games of one "top_games" entry.
struct PromoGameIds {
  std::string id1;
  std::string id2;
  std::string id3;
};

// What a list or detail reply says. status_zero: "status" reads "0", so nothing is done.
struct PromoListReply {
  bool status_zero = false;
  std::vector<PromoGameIds> top_games;
};
struct PromoDetailReply {
  bool status_zero = false;
  // "gameBnr" of the last "ads_detail" object; empty when the list is empty.
  std::string gameBnr;
};

// Nothing, with the reason in `error`, for a body that is not JSON, lacks a member or has one of
// another kind.
std::optional<PromoListReply> ParsePromoList(std::string_view body, std::string* error = nullptr);
std::optional<PromoDetailReply> ParsePromoDetail(std::string_view body,
                                                 std::string* error = nullptr);

// Downloads the identifiers of the promoted games (stored under "bundle_1" to "bundle_3") and one
// banner picture for each. Each on_enable empties Banner_Img and starts the downloads again.
class PromoRetriveData : public engine::Component {
 public:
  std::string ServerLink_GetID;
  std::string ServerLink_GetData;

  // At most this many "top_games" objects of one list start downloads (three each).
  static constexpr std::size_t kMaxListObjects = 4;
  // Banner replies held at once, from their request to their picture on the page: the others
  // wait their turn before asking, so the bodies held are at most this many times the HTTP body
  // cap (24 MiB), and only one picture is decoded at a time (at most 16 MiB of pixels).
  static constexpr int kBannersAtOnce = 3;
  // Banner downloads and decodes under way, all components together.
  static int banners_under_way() { return under_way_; }
  static bool decoding() { return decoding_; }

  inline static std::vector<BannerTexture> Banner_Img;
  inline static bool isLoadData = false;

 protected:
  void on_enable() override;

 private:
  engine::Routine GetTopID();
  engine::Routine GetID_Data(std::string id);
  void AddPicture(const std::string& id, platform::DecodedImage image);

  friend class BannerTurn;
  inline static int under_way_ = 0;
  inline static bool decoding_ = false;
};

}  // namespace game
