/*
 * Downloads the list of promoted games, stores their identifiers under the bundle keys and
 * collects one decoded banner picture per successful download. on_enable starts GetTopID, which
 * starts a GetID_Data routine for each identifier; those routines share two limits, one on banners
 * under way and one on decoding. Parsing and decoding are handed to BackgroundWork, while
 * preferences, logging and the picture list are handled in the routines. isLoadData goes up when
 * three pictures are held, and AppInstallationChecker waits for it.
 */
#include "game/services/PromoRetriveData.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/runtime_pictures.h"
#include "platform/net/http_client.h"
#include "platform/net/url.h"
#include "platform/pictures/image_decoder.h"
#include "platform/services/background_work.h"
#include "platform/text/base64.h"
#include "platform/text/json_members.h"
#include "platform/text/json_text.h"

namespace game {

namespace {

using nlohmann::json;

// In the order id1, id2, id3, which GetTopID relies on when it pairs them by index.
// AppInstallationChecker reads the same names, so a change here has to be made there too.
const char* kBundleKeys[3] = {"bundle_1", "bundle_2", "bundle_3"};
// Package identifiers are at most 255 bytes; a longer one is no game of ours.
constexpr std::size_t kLongestPackage = 255;

// Reads members that must all be there with their kinds; anything else in place of an object
// lacks them all.
bool read_all(const json& object, std::vector<platform::JsonMember> members, std::string* error) {
  // Stands in for a value that is not an object, so a list entry such as 5 is reported as lacking
  // a member instead of being read as an object.
  static const json kNothing = json::object();
  for (auto& m : members) m = platform::required(std::move(m));
  const auto problem = platform::read_members(object.is_object() ? object : kNothing, members);
  if (problem && error) *error = "\"" + problem->name + "\" is missing or not " + problem->wanted;
  return !problem;
}

}  // namespace

std::optional<PromoListReply> ParsePromoList(std::string_view body, std::string* error) {
  const auto j = platform::parse_json_object(body, error);
  if (!j) return std::nullopt;
  PromoListReply reply;
  // A status of 0 is a valid reply with nothing to offer: the caller gets a value with status_zero
  // set, not nullopt, and the other members are not looked at.
  if (platform::text_form(*j, "status") == "0") {
    reply.status_zero = true;
    return reply;
  }
  const json* games = nullptr;
  if (!read_all(*j, {platform::json_array("top_games", games)}, error)) return std::nullopt;
  for (const json& entry : *games) {
    PromoGameIds ids;
    // One bad entry rejects the whole list: of two entries, the second lacking id3, not even the
    // first is returned.
    if (!read_all(entry,
                  {platform::json_text("id1", ids.id1, kLongestPackage),
                   platform::json_text("id2", ids.id2, kLongestPackage),
                   platform::json_text("id3", ids.id3, kLongestPackage)},
                  error))
      return std::nullopt;
    reply.top_games.push_back(std::move(ids));
  }
  return reply;
}

std::optional<PromoDetailReply> ParsePromoDetail(std::string_view body, std::string* error) {
  const auto j = platform::parse_json_object(body, error);
  if (!j) return std::nullopt;
  PromoDetailReply reply;
  if (platform::text_form(*j, "status") == "0") {
    reply.status_zero = true;
    return reply;
  }
  const json* details = nullptr;
  if (!read_all(*j, {platform::json_array("ads_detail", details)}, error)) return std::nullopt;
  for (const json& entry : *details) {
    // Read only so that an entry without a proper pkgName is refused; the value itself is dropped.
    std::string package;
    // Each entry writes the same gameBnr, so the last one wins. An empty array leaves it empty,
    // which decode_banner then reports as a picture that is not Base64 text.
    if (!read_all(entry,
                  {platform::json_text("pkgName", package, kLongestPackage),
                   platform::json_text("gameBnr", reply.gameBnr)},
                  error))
      return std::nullopt;
  }
  return reply;
}

namespace {

// What a detail reply gives, worked out away from the frame: its picture decoded, or why not.
struct BannerPicture {
  // decode_banner fills one of these three: the zero status, the image or the problem.
  bool status_zero = false;
  std::optional<platform::DecodedImage> image;
  std::string problem;
};

// `problem` is the whole log line.
BannerPicture decode_banner(const std::string& body, platform::ImageDecoder* decoder,
                            const std::string& who) {
  // Nothing is logged here, since this runs as background work; the line goes back in `problem`
  // for GetID_Data to write.
  BannerPicture out;
  std::string why;
  const auto detail = ParsePromoDetail(body, &why);
  if (!detail) {
    out.problem = "VORNE banner reply for " + who + " cannot be used: " + why;
    return out;
  }
  if (detail->status_zero) {
    out.status_zero = true;
    return out;
  }
  const auto bytes = platform::base64_decode(detail->gameBnr);
  if (!bytes || bytes->empty()) {
    out.problem = "VORNE banner picture for " + who + " is not Base64 text";
    return out;
  }
  if (!decoder) {
    out.problem = "VORNE no picture decoder for the banner of " + who;
    return out;
  }
  out.image = decoder->decode(*bytes, &why);
  if (!out.image) out.problem = "VORNE banner picture for " + who + " cannot be used: " + why;
  return out;
}

// Here `problem` is only the reason, and GetTopID puts the rest of the log line before it.
struct ParsedList {
  std::optional<PromoListReply> list;
  std::size_t objects = 0;  // in the reply, before the cap
  std::string problem;
};

// Not routines themselves: a lambda made inside a co_await expression is not safe with every
// compiler.
// Results travel by pointer: awaiting a pending value copies it.
engine::Pending<std::shared_ptr<ParsedList>> ParseListInBackground(
    platform::BackgroundWork* background, std::string body) {
  // The work owns its text by moving it into the lambda, so it does not depend on the routine that
  // asked for it.
  return platform::run_in_background<std::shared_ptr<ParsedList>>(
      background, [body = std::move(body)] {
        auto p = std::make_shared<ParsedList>();
        p->list = ParsePromoList(body, &p->problem);
        if (p->list) {
          // Only the last objects count: the keys end up holding the last one's games, and a
          // longer list would start more downloads than the frames, or the picture cap, can take.
          auto& games = p->list->top_games;
          // Counted before trimming, so that GetTopID can tell from the difference that objects
          // were left out. With two objects over the cap, the first two are erased.
          p->objects = games.size();
          if (games.size() > PromoRetriveData::kMaxListObjects)
            games.erase(games.begin(), games.end() - static_cast<std::ptrdiff_t>(
                                                         PromoRetriveData::kMaxListObjects));
        }
        return p;
      });
}

engine::Pending<std::shared_ptr<BannerPicture>> DecodeBannerInBackground(
    platform::BackgroundWork* background, std::string body, platform::ImageDecoder* decoder,
    std::string who) {
  // The decoder is captured as a plain pointer and has to stay valid until the work is done.
  return platform::run_in_background<std::shared_ptr<BannerPicture>>(
      background, [body = std::move(body), decoder, who = std::move(who)] {
        return std::make_shared<BannerPicture>(decode_banner(body, decoder, who));
      });
}

}  // namespace

// A place among the banners under way, or the one decode, held while a routine lives: a routine
// ended early gives its place back.
class BannerTurn {
 public:
  // Takes the place without checking that one is free; the caller has to wait for that first. The
  // counters are static, so all routines share them.
  explicit BannerTurn(bool decode) : decode_(decode) {
    if (decode_)
      PromoRetriveData::decoding_ = true;
    else
      ++PromoRetriveData::under_way_;
  }
  ~BannerTurn() {
    if (decode_)
      PromoRetriveData::decoding_ = false;
    else
      --PromoRetriveData::under_way_;
  }
  // A copy would give the same place back twice and let the count of banners under way fall too
  // low.
  BannerTurn(const BannerTurn&) = delete;
  BannerTurn& operator=(const BannerTurn&) = delete;

 private:
  bool decode_;
};

void PromoRetriveData::on_enable() {
  const engine::Vec2 screen = world().screen_size();
  engine::log_line(std::string("VORNE start retrieving data, orientation ") +
                   (screen.x >= screen.y ? "Landscape" : "Portrait"));
  // Pictures of an earlier run would otherwise count towards the three that raise isLoadData.
  Banner_Img.clear();
  start_routine(GetTopID());
}

engine::Routine PromoRetriveData::GetTopID() {
  auto* http = world().service<platform::HttpClient>();
  if (!http) co_return;
  platform::HttpResponse response = co_await http->get(ServerLink_GetID);
  const std::string& body = response.body;
  const bool not_found = body.find("Not Found") != std::string::npos;
  engine::log_line(std::string(":::::::::::    ") + (not_found ? "True" : "False"));
  // A failed request's page is never read as a list, whatever it holds.
  if (!response.success) {
    engine::log_line("VORNE list request: " + response.error);
    co_return;
  }
  // A page saying "Not Found" ends the run even when the request itself succeeded, and so does an
  // empty one.
  if (not_found || body.find("404 Not Found") != std::string::npos || body.empty()) co_return;
  // `body` refers to response.body, which is moved away here, so it must not be read below.
  const auto parsing =
      ParseListInBackground(world().service<platform::BackgroundWork>(), std::move(response.body));
  const std::shared_ptr<ParsedList> parsed = co_await parsing;
  if (!parsed->list) {
    engine::log_line("VORNE list reply cannot be used: " + parsed->problem);
    co_return;
  }
  if (parsed->list->status_zero) co_return;
  const std::vector<PromoGameIds>& games = parsed->list->top_games;
  if (parsed->objects > games.size())
    engine::log_line("VORNE the list names " + std::to_string(parsed->objects) +
                     " objects; only the last " + std::to_string(kMaxListObjects) + " are used");
  auto& prefs = world().prefs();
  for (const PromoGameIds& ids : games) {
    engine::log_line(platform::printable(ids.id1, 120) + "   " + platform::printable(ids.id2, 120) +
                     "   " + platform::printable(ids.id3, 120));
    const std::string* members[3] = {&ids.id1, &ids.id2, &ids.id3};
    for (int n = 0; n < 3; ++n) {
      const std::string stored = prefs.get_string(kBundleKeys[n]);
      // Saves only when something changes. An empty stored value is written over in any case.
      if (stored.empty() || stored != *members[n]) {
        prefs.set_string(kBundleKeys[n], *members[n]);
        prefs.save();
      }
      // Every object of the list starts three downloads, so two objects start six. Equal
      // identifiers are not merged: each adds its own picture under the same name.
      start_routine(GetID_Data(prefs.get_string(kBundleKeys[n])));
    }
  }
}

// The identifier is taken by value because the routine outlives the call that starts it; a
// reference to GetTopID's temporary would dangle after the first wait.
engine::Routine PromoRetriveData::GetID_Data(std::string id) {
  auto* http = world().service<platform::HttpClient>();
  if (!http) co_return;
  while (under_way_ >= kBannersAtOnce) co_await engine::next_frame();
  // Claimed directly after the wait, with no suspension between, so no other routine can slip in.
  // The place is held until the routine ends, also while it waits for the decoder, which limits
  // how many downloaded replies are held at once.
  const BannerTurn place(false);
  platform::HttpResponse response =
      co_await http->get(ServerLink_GetData + platform::url_escape(id));
  const std::string who = platform::printable(id, 120);
  // A failed request's page is never read as a banner reply, whatever it holds.
  if (!response.success) {
    engine::log_line("VORNE banner request for " + who + ": " + response.error);
    co_return;
  }
  while (decoding_) co_await engine::next_frame();
  // Held to the end of the routine, so one picture is decoded and added before the next decode
  // begins.
  const BannerTurn decode(true);
  const auto decoding = DecodeBannerInBackground(world().service<platform::BackgroundWork>(),
                                                 std::move(response.body),
                                                 world().service<platform::ImageDecoder>(), who);
  const std::shared_ptr<BannerPicture> banner = co_await decoding;
  // Such a game adds no picture: if one of three replies has status 0, Banner_Img stops at two and
  // this run does not raise isLoadData.
  if (banner->status_zero) co_return;
  if (!banner->image) {
    engine::log_line(banner->problem);
    co_return;
  }
  // The shared pointer lets the pixels be moved out of the result instead of copied.
  AddPicture(id, std::move(*banner->image));
}

void PromoRetriveData::AddPicture(const std::string& id, platform::DecodedImage image) {
  // Never reset, so names run "banner/1", "banner/2" and so on across runs, and a new picture does
  // not take the name of an earlier one, even for the same game.
  static unsigned long serial = 0;
  BannerTexture texture{id, {"banner/" + std::to_string(++serial)}, image.width, image.height};
  if (!world().pictures().put(texture.sprite.name, image.width, image.height,
                              std::move(image.rgba))) {
    engine::log_line("VORNE banner picture for " + platform::printable(id, 120) +
                     " cannot be kept");
    return;
  }
  // Added only after the picture store has accepted the pixels, so a sprite listed here names a
  // picture that was kept.
  Banner_Img.push_back(std::move(texture));
  // Holds for later pictures too: with four, the line is logged for the third and again for the
  // fourth.
  if (Banner_Img.size() >= 3) {
    engine::log_line("GetData 3 times");
    isLoadData = true;
  }
}

}  // namespace game
