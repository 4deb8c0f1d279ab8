#include "game/services/AdsIDGet.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/services/AdsManagerScript.h"
#include "game/services/IDValueStorage.h"
#include "platform/device/device.h"
#include "platform/net/http_client.h"
#include "platform/services/background_work.h"
#include "platform/text/json_members.h"

namespace game {

namespace {

using nlohmann::json;

// Ad unit ids and the other ad settings are short codes (a unit id is under 60 bytes). A longer
// text is refused with the reply: stored, it would reach every label that names the unit.
constexpr std::size_t kLongestSetting = 512;

// The reply members of the ad settings at the top of the reply (`in_data` false) or inside "data".
std::vector<platform::JsonMember> setting_members(Data& d, bool in_data) {
  std::vector<platform::JsonMember> members;
  for (const AdSetting& s : kAdSettings) {
    if (!s.fetched() || s.in_data() != in_data) continue;
    const std::string name(s.member);
    if (s.top_text) members.push_back(platform::json_text(name, d.*s.top_text, kLongestSetting));
    if (s.top_number) members.push_back(platform::json_whole(name, d.*s.top_number));
    if (s.data_text)
      members.push_back(platform::json_text(name, d.data.*s.data_text, kLongestSetting));
    if (s.data_number) members.push_back(platform::json_whole(name, d.data.*s.data_number));
  }
  return members;
}

}  // namespace

std::optional<Data> ParseAdsIDReply(std::string_view body, std::string* error) {
  const auto j = platform::parse_json_object(body, error);
  if (!j) return std::nullopt;
  Data d;
  d.has_status = j->contains("status");
  const json* data = nullptr;
  std::vector<platform::JsonMember> top = {
      platform::json_text("status", d.status, kLongestSetting),
      platform::json_text("package_name", d.package_name, kLongestSetting)};
  for (auto& m : setting_members(d, false)) top.push_back(std::move(m));
  top.push_back(platform::json_object("data", data));
  auto problem = platform::read_members(*j, top);
  if (!problem && data) {
    d.has_data = true;
    problem = platform::read_members(*data, setting_members(d, true), "/data");
  }
  if (problem) {
    if (error) *error = problem->is_not();
    return std::nullopt;
  }
  return d;
}

std::string AdsIDReplyText(const Data& d) {
  // Members in the order of the records, as the server sends them.
  using ordered = nlohmann::ordered_json;
  ordered out = ordered::object();
  ordered data = ordered::object();
  out["status"] = d.status;
  out["package_name"] = d.package_name;
  for (const AdSetting& s : kAdSettings) {
    if (!s.fetched()) continue;
    ordered& to = s.in_data() ? data : out;
    const std::string name(s.member);
    if (s.top_text) to[name] = d.*s.top_text;
    if (s.top_number) to[name] = d.*s.top_number;
    if (s.data_text) to[name] = d.data.*s.data_text;
    if (s.data_number) to[name] = d.data.*s.data_number;
  }
  out["data"] = std::move(data);
  // An indent of -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8
  // where the default would throw, so logging a reply cannot fail on its encoding.
  return out.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

namespace {

// Carries the record and the reason for its absence back from the background work as one value.
struct ParsedReply {
  std::optional<Data> data;
  std::string problem;
};

// Not a routine itself: a lambda made inside a co_await expression is not safe with every
// compiler.
engine::Pending<ParsedReply> ParseInBackground(platform::BackgroundWork* background,
                                               std::string body) {
  // The body is moved into the work itself, which therefore does not depend on the caller's string
  // while it runs.
  return platform::run_in_background<ParsedReply>(background, [body = std::move(body)] {
    ParsedReply p;
    p.data = ParseAdsIDReply(body, &p.problem);
    return p;
  });
}

}  // namespace

void AdsIDGet::on_enable() {
  // Test mode needs no server: the values are stored at once, and start returns early in this mode
  // so that it does not delete them again.
  if (isTest) {
    StoreTestValues();
    SwitchOnManager();
    return;
  }
  Serverlink = world().prefs().get_string(IDValueStorage::Serverlink);
  const auto* device = world().service<platform::Device>();
  // Without a device service the fixed IdVal stands in for the package identifier.
  start_routine(Upload(device ? device->package_id() : IDValueStorage::IdVal));
}

void AdsIDGet::start() {
  // The flag goes up before the deletions, but Upload resumes from next_frame and this method does
  // not suspend, so the keys are gone by the time the routine goes on.
  started_ = true;
  if (isTest) return;
  auto& prefs = world().prefs();
  for (const AdSetting& s : kAdSettings)
    if (s.fetched()) prefs.delete_key(*s.key);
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
  // The keys of an earlier run go first: a reply, or a failure, handled before them would switch
  // the manager on with the earlier run's settings.
  while (!started_) co_await engine::next_frame();
  if (response.success) {
    const auto parsing =
        ParseInBackground(world().service<platform::BackgroundWork>(), std::move(response.body));
    const ParsedReply parsed = co_await parsing;
    const auto& data = parsed.data;
    const std::string& problem = parsed.problem;
    if (!data) {
      engine::log_line("AdsIDGet: the reply cannot be used: " + problem);
    } else {
      engine::log_line("Form upload complete! " + AdsIDReplyText(*data));
      // The status is compared as text; a reply with another status is logged above and stores
      // nothing.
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
  for (const AdSetting& s : kAdSettings) {
    if (!s.fetched()) continue;
    // The setter follows the setting's type, so a number is stored as an int and not as its text.
    if (s.number())
      p.set_int(*s.key, s.test_number);
    else
      p.set_string(*s.key, std::string(s.test_text));
  }
  p.save();
}

// Writes the settings that have a member pointer. One that the reply left out is written with its
// default from Data, so its key exists afterwards.
void AdsIDGet::StoreReply(const Data& d) {
  auto& p = world().prefs();
  for (const AdSetting& s : kAdSettings) {
    if (s.top_text) p.set_string(*s.key, d.*s.top_text);
    if (s.top_number) p.set_int(*s.key, d.*s.top_number);
    if (s.data_text) p.set_string(*s.key, d.data.*s.data_text);
    if (s.data_number) p.set_int(*s.key, d.data.*s.data_number);
  }
  p.save();
}

void AdsIDGet::SwitchOnManager() {
  // Enabling the component is what lets the manager's start run, so the settings have to be stored
  // before this call.
  if (auto* manager = get_component<AdsManagerScript>()) manager->set_enabled(true);
}

}  // namespace game
