#include "game/services/AdsIDGet.h"

#include <limits>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/IDValueStorage.h"
#include "platform/device.h"
#include "platform/http_client.h"
#include "platform/json_text.h"

namespace game {

namespace {

using nlohmann::json;

// Reads member `name` of `from` into `to` when present; false when it has another kind.
bool read_text(const json& from, const char* name, std::string& to, std::string* error) {
  const auto it = from.find(name);
  if (it == from.end()) return true;
  if (!it->is_string()) {
    if (error) *error = std::string("\"") + name + "\" is not a string";
    return false;
  }
  to = it->get<std::string>();
  return true;
}

bool read_int(const json& from, const char* name, std::int32_t& to, std::string* error) {
  const auto it = from.find(name);
  if (it == from.end()) return true;
  const bool whole = it->is_number_integer();
  if (whole) {
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        to = static_cast<std::int32_t>(v);
        return true;
      }
    } else {
      const auto v = it->get<std::int64_t>();
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max()) {
        to = static_cast<std::int32_t>(v);
        return true;
      }
    }
  }
  if (error) *error = std::string("\"") + name + "\" is not a 32-bit whole number";
  return false;
}

}  // namespace

std::optional<Data> ParseAdsIDReply(std::string_view body, std::string* error) {
  const auto parsed = platform::parse_json(body, error);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) {
    if (error) *error = std::string("the reply is not a JSON object but ") + parsed->type_name();
    return std::nullopt;
  }
  const json& j = *parsed;
  Data d;
  d.has_status = j.contains("status");
  if (!read_text(j, "status", d.status, error) ||
      !read_text(j, "package_name", d.package_name, error) ||
      !read_text(j, "ads_status", d.ads_status, error) ||
      !read_int(j, "ads_second", d.ads_second, error))
    return std::nullopt;
  const auto data = j.find("data");
  if (data != j.end()) {
    if (!data->is_object()) {
      if (error) *error = "\"data\" is not an object";
      return std::nullopt;
    }
    d.has_data = true;
    ID& id = d.data;
    if (!read_int(*data, "ads_counter", id.ads_counter, error) ||
        !read_int(*data, "splash_counter", id.splash_counter, error) ||
        !read_text(*data, "admob_banner", id.admob_banner, error) ||
        !read_text(*data, "admob_full_middle", id.admob_full_middle, error) ||
        !read_text(*data, "admob_full_splash", id.admob_full_splash, error) ||
        !read_text(*data, "admob_rewarded", id.admob_rewarded, error) ||
        !read_text(*data, "adx_banner", id.adx_banner, error) ||
        !read_text(*data, "adx_full_middle", id.adx_full_middle, error) ||
        !read_text(*data, "adx_full_splash", id.adx_full_splash, error) ||
        !read_text(*data, "adx_rewarded", id.adx_rewarded, error))
      return std::nullopt;
  }
  return d;
}

std::string AdsIDReplyText(const Data& d) {
  // Members in the order of the records, as the server sends them.
  using ordered = nlohmann::ordered_json;
  const ID& id = d.data;
  ordered data = ordered::object();
  data["ads_counter"] = id.ads_counter;
  data["splash_counter"] = id.splash_counter;
  data["admob_banner"] = id.admob_banner;
  data["admob_full_middle"] = id.admob_full_middle;
  data["admob_full_splash"] = id.admob_full_splash;
  data["admob_rewarded"] = id.admob_rewarded;
  data["adx_banner"] = id.adx_banner;
  data["adx_full_middle"] = id.adx_full_middle;
  data["adx_full_splash"] = id.adx_full_splash;
  data["adx_rewarded"] = id.adx_rewarded;
  ordered out = ordered::object();
  out["status"] = d.status;
  out["package_name"] = d.package_name;
  out["ads_status"] = d.ads_status;
  out["ads_second"] = d.ads_second;
  out["data"] = std::move(data);
  return out.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

void AdsIDGet::on_enable() {
  if (isTest) {
    StoreTestValues();
    SwitchOnManager();
    return;
  }
  Serverlink = world().prefs().get_string(IDValueStorage::Serverlink);
  const auto* device = world().service<platform::Device>();
  start_routine(Upload(device ? device->package_id() : IDValueStorage::IdVal));
}

void AdsIDGet::start() {
  if (isTest) return;
  auto& prefs = world().prefs();
  for (const std::string* key :
       {&IDValueStorage::Main_Banner, &IDValueStorage::Main_Interstitial,
        &IDValueStorage::Main_Interstitial_Splash, &IDValueStorage::Main_Rewarded,
        &IDValueStorage::Exchange_Banner, &IDValueStorage::Exchange_Interstitial,
        &IDValueStorage::Exchange_Interstitial_Splash, &IDValueStorage::Exchange_Rewarded,
        &IDValueStorage::Ads_Counter, &IDValueStorage::Ads_Second, &IDValueStorage::Ads_Status,
        &IDValueStorage::SplashAds_Counter})
    prefs.delete_key(*key);
}

engine::Routine AdsIDGet::Upload(std::string package) {
  auto* http = world().service<platform::HttpClient>();
  platform::HttpResponse response;
  if (http) {
    platform::FormFields form;
    form.emplace_back("pkg_name", package);
    response = co_await http->post_form(Serverlink, form);
  } else {
    response.error = "no HTTP client";
  }
  if (response.success) {
    std::string problem;
    const auto data = ParseAdsIDReply(response.body, &problem);
    if (!data) {
      engine::log_line("AdsIDGet: the reply cannot be used: " + problem);
    } else {
      engine::log_line("Form upload complete! " + AdsIDReplyText(*data));
      if (data->status == "1") {
        if (data->has_data)
          StoreReply(*data);
        else
          engine::log_line("AdsIDGet: the reply has no \"data\"; nothing stored");
      }
    }
  } else {
    engine::log_line(response.error);
  }
  SwitchOnManager();
}

void AdsIDGet::StoreTestValues() {
  auto& p = world().prefs();
  p.set_string(IDValueStorage::Ads_Status, "on");
  p.set_int(IDValueStorage::Ads_Second, 1);
  p.set_int(IDValueStorage::Ads_Counter, 1);
  p.set_int(IDValueStorage::SplashAds_Counter, 1);
  p.set_string(IDValueStorage::Main_Banner, "ca-app-pub-3940256099942544/6300978111");
  p.set_string(IDValueStorage::Main_Interstitial, "ca-app-pub-3940256099942544/1033173712");
  p.set_string(IDValueStorage::Main_Rewarded, "ca-app-pub-3940256099942544/5224354917");
  p.set_string(IDValueStorage::Main_Interstitial_Splash, "ca-app-pub-3940256099942544/1033173712");
  p.set_string(IDValueStorage::Exchange_Banner, "/6499/example/banner");
  p.set_string(IDValueStorage::Exchange_Interstitial, "/6499/example/interstitial");
  p.set_string(IDValueStorage::Exchange_Rewarded, "/6499/example/rewarded");
  p.set_string(IDValueStorage::Exchange_Interstitial_Splash, "/6499/example/interstitial");
  p.save();
}

void AdsIDGet::StoreReply(const Data& d) {
  auto& p = world().prefs();
  const ID& id = d.data;
  p.set_string(IDValueStorage::Ads_Status, d.ads_status);
  p.set_int(IDValueStorage::Ads_Second, d.ads_second);
  p.set_int(IDValueStorage::Ads_Counter, id.ads_counter);
  p.set_int(IDValueStorage::SplashAds_Counter, id.splash_counter);
  p.set_string(IDValueStorage::Main_Banner, id.admob_banner);
  p.set_string(IDValueStorage::Main_Interstitial, id.admob_full_middle);
  p.set_string(IDValueStorage::Main_Rewarded, id.admob_rewarded);
  p.set_string(IDValueStorage::Main_Interstitial_Splash, id.admob_full_splash);
  p.set_string(IDValueStorage::Exchange_Banner, id.adx_banner);
  p.set_string(IDValueStorage::Exchange_Interstitial, id.adx_full_middle);
  p.set_string(IDValueStorage::Exchange_Rewarded, id.adx_rewarded);
  p.set_string(IDValueStorage::Exchange_Interstitial_Splash, id.adx_full_splash);
  p.save();
}

void AdsIDGet::SwitchOnManager() {
  if (auto* manager = get_component<AdsManagerScript>()) manager->set_enabled(true);
}

}  // namespace game
