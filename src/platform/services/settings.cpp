/*
 * Turns a JSON settings file into Settings, or into an error text. load_settings_file reads a
 * bounded amount and passes it to parse_settings, which checks the JSON, lets the handlers built
 * by members fill a local Settings, and hands that over only when nothing was wrong. Unknown
 * members become warnings and do not fail the load.
 */
#include "platform/services/settings.h"

#include <fstream>
#include <sstream>

#include "platform/net/url.h"
#include "platform/text/json_members.h"
#include "platform/text/json_text.h"

namespace platform {

namespace {

constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// A text member, checked as a web address when it names one (empty: none).
JsonMember text(const char* name, std::string& to, bool web_address) {
  // The handler returns its complaint, or an empty text once the value is stored.
  return json_member(name, JsonKind::Text,
                     [name, &to, web_address](const nlohmann::json& v, const std::string&) {
                       const auto value = v.get<std::string>();
                       if (web_address && !value.empty() && !is_web_address(value))
                         return std::string("\"") + name +
                                "\" must be an http or https address, not " + printable(value, 80);
                       to = value;
                       return std::string();
                     });
}

// Ties a member name to its expected kind and its place in s. The handlers keep references, so s
// must outlive the list.
std::vector<JsonMember> members(Settings& s) {
  return {
      text("package_id", s.package_id, false),
      text("remote_config_url", s.remote_config_url, true),
      text("ad_id_server", s.ad_id_server, true),
      text("promo_list_url", s.promo_list_url, true),
      text("promo_detail_url", s.promo_detail_url, true),
      text("store_base", s.store_base, true),
      json_flag("remote_config_test", s.remote_config_test),
      json_flag("ad_id_test", s.ad_id_test),
      json_member("installed_packages", JsonKind::Array,
                  [&s](const nlohmann::json& v, const std::string&) {
                    for (const auto& id : v) {
                      // Ids before a wrong entry are already stored by then; parse_settings drops
                      // the whole Settings on an error.
                      if (!id.is_string())
                        return std::string("\"installed_packages\" holds a ") + id.type_name() +
                               ", not a string";
                      s.installed_packages.push_back(id.get<std::string>());
                    }
                    return std::string();
                  }),
      json_member("ads", JsonKind::Object,
                  [&s](const nlohmann::json& v, const std::string&) {
                    // Copied whole; what the object holds is not checked here.
                    s.ads = v;
                    return std::string();
                  }),
  };
}

}  // namespace

SettingsResult parse_settings(std::string_view text) {
  SettingsResult result;
  std::string problem;
  const auto json = parse_json(text, &problem);
  if (!json) {
    result.error = "not JSON: " + problem;
    return result;
  }
  if (!json->is_object()) {
    result.error = std::string("the settings must be a JSON object, not ") + json->type_name();
    return result;
  }
  Settings settings;
  const auto wrong = read_members(*json, members(settings), "", [&result](const std::string& name) {
    result.warnings.push_back("unknown member \"" + printable(name, 80) + "\" ignored");
  });
  if (wrong) {
    result.error = wrong->must_be();
    return result;
  }
  // The text handler accepts an empty value, so the one member that must be filled is checked
  // here.
  if (settings.package_id.empty()) {
    result.error = "\"package_id\" must not be empty";
    return result;
  }
  result.settings = std::move(settings);
  return result;
}

SettingsResult load_settings_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot read " + path, {}};
  std::string text;
  // One byte over the limit is asked for, so a longer file shows: 1048577 bytes read means too
  // large, 1048576 still passes.
  text.resize(kMaxSettingsBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxSettingsBytes) return {std::nullopt, path + " is larger than 1 MiB", {}};
  SettingsResult result = parse_settings(text);
  // Puts the path before the parser's message; warnings stay without it.
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

}  // namespace platform
