#include "game/services/PromoRetriveData.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/runtime_pictures.h"
#include "platform/base64.h"
#include "platform/http_client.h"
#include "platform/image_decoder.h"
#include "platform/json_members.h"
#include "platform/json_text.h"
#include "platform/url.h"

namespace game {

namespace {

using nlohmann::json;

const char* kBundleKeys[3] = {"bundle_1", "bundle_2", "bundle_3"};

// Reads members that must all be there with their kinds; anything else in place of an object
// lacks them all.
bool read_all(const json& object, std::vector<platform::JsonMember> members, std::string* error) {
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
  if (platform::text_form(*j, "status") == "0") {
    reply.status_zero = true;
    return reply;
  }
  const json* games = nullptr;
  if (!read_all(*j, {platform::json_array("top_games", games)}, error)) return std::nullopt;
  for (const json& entry : *games) {
    PromoGameIds ids;
    if (!read_all(entry,
                  {platform::json_text("id1", ids.id1), platform::json_text("id2", ids.id2),
                   platform::json_text("id3", ids.id3)},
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
    std::string package;
    if (!read_all(entry,
                  {platform::json_text("pkgName", package),
                   platform::json_text("gameBnr", reply.gameBnr)},
                  error))
      return std::nullopt;
  }
  return reply;
}

void PromoRetriveData::on_enable() {
  const engine::Vec2 screen = world().screen_size();
  engine::log_line(std::string("VORNE start retrieving data, orientation ") +
                   (screen.x >= screen.y ? "Landscape" : "Portrait"));
  Banner_Img.clear();
  start_routine(GetTopID());
}

engine::Routine PromoRetriveData::GetTopID() {
  auto* http = world().service<platform::HttpClient>();
  if (!http) co_return;
  const platform::HttpResponse response = co_await http->get(ServerLink_GetID);
  const std::string& body = response.body;
  const bool not_found = body.find("Not Found") != std::string::npos;
  engine::log_line(std::string(":::::::::::    ") + (not_found ? "True" : "False"));
  if (!response.success && !response.error.empty())
    engine::log_line("VORNE list request: " + response.error);
  if (not_found || body.find("404 Not Found") != std::string::npos || body.empty()) co_return;
  std::string problem;
  const auto list = ParsePromoList(body, &problem);
  if (!list) {
    engine::log_line("VORNE list reply cannot be used: " + problem);
    co_return;
  }
  if (list->status_zero) co_return;
  auto& prefs = world().prefs();
  for (const PromoGameIds& ids : list->top_games) {
    engine::log_line(platform::printable(ids.id1, 120) + "   " + platform::printable(ids.id2, 120) +
                     "   " + platform::printable(ids.id3, 120));
    const std::string* members[3] = {&ids.id1, &ids.id2, &ids.id3};
    for (int n = 0; n < 3; ++n) {
      const std::string stored = prefs.get_string(kBundleKeys[n]);
      if (stored.empty() || stored != *members[n]) {
        prefs.set_string(kBundleKeys[n], *members[n]);
        prefs.save();
      }
      start_routine(GetID_Data(prefs.get_string(kBundleKeys[n])));
    }
  }
}

engine::Routine PromoRetriveData::GetID_Data(std::string id) {
  auto* http = world().service<platform::HttpClient>();
  if (!http) co_return;
  const platform::HttpResponse response =
      co_await http->get(ServerLink_GetData + platform::url_escape(id));
  std::string problem;
  const auto detail = ParsePromoDetail(response.body, &problem);
  if (!detail) {
    engine::log_line("VORNE banner reply for " + platform::printable(id, 120) +
                     " cannot be used: " + (response.success ? problem : response.error));
    co_return;
  }
  if (detail->status_zero) co_return;
  AddPicture(id, detail->gameBnr);
}

void PromoRetriveData::AddPicture(const std::string& id, const std::string& base64) {
  const std::string who = platform::printable(id, 120);
  const auto bytes = platform::base64_decode(base64);
  if (!bytes || bytes->empty()) {
    engine::log_line("VORNE banner picture for " + who + " is not Base64 text");
    return;
  }
  auto* decoder = world().service<platform::ImageDecoder>();
  if (!decoder) {
    engine::log_line("VORNE no picture decoder for the banner of " + who);
    return;
  }
  std::string problem;
  auto image = decoder->decode(*bytes, &problem);
  if (!image) {
    engine::log_line("VORNE banner picture for " + who + " cannot be used: " + problem);
    return;
  }
  static unsigned long serial = 0;
  BannerTexture texture{id, {"banner/" + std::to_string(++serial)}, image->width, image->height};
  if (!world().pictures().put(texture.sprite.name, image->width, image->height,
                              std::move(image->rgba))) {
    engine::log_line("VORNE banner picture for " + who + " cannot be kept");
    return;
  }
  Banner_Img.push_back(std::move(texture));
  if (Banner_Img.size() >= 3) {
    engine::log_line("GetData 3 times");
    isLoadData = true;
  }
}

}  // namespace game
