/*
 * Turns the text of a settings file into a Settings, or into one line saying why it cannot be
 * used. parse_settings walks the members of the JSON object and looks each one up in a fixed
 * table, whose entry checks the value's type and stores it. The first bad value ends the reading,
 * while an unknown name only adds a warning. load_settings_file reads the file under a size cap,
 * hands the text to parse_settings and puts the path in front of its error.
 */
#include "platform/settings.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/json_text.h"
#include "platform/url.h"

namespace platform {

namespace {

constexpr std::size_t kMaxSettingsBytes = 1u << 20;

struct Member {
  const char* name;
  std::function<std::string(const nlohmann::json&, Settings&)> read;
};

// An empty text passes the address check, so an address can be left unset. The closure keeps name
// as a bare pointer, which must outlive the table; string literals do.
Member text(const char* name, std::string Settings::*field, bool web_address) {
  return {name, [name, field, web_address](const nlohmann::json& v, Settings& s) -> std::string {
            if (!v.is_string())
              return std::string("\"") + name + "\" must be a string, not " + v.type_name();
            const auto value = v.get<std::string>();
            if (web_address && !value.empty() && !is_web_address(value))
              return std::string("\"") + name + "\" must be an http or https address, not " +
                     printable(value, 80);
            s.*field = value;
            return {};
          }};
}

Member flag(const char* name, bool Settings::*field) {
  return {name, [name, field](const nlohmann::json& v, Settings& s) -> std::string {
            if (!v.is_boolean())
              return std::string("\"") + name + "\" must be true or false, not " + v.type_name();
            s.*field = v.get<bool>();
            return {};
          }};
}

const std::vector<Member>& members() {
  static const std::vector<Member> list = {
      text("package_id", &Settings::package_id, false),
      text("remote_config_url", &Settings::remote_config_url, true),
      text("ad_id_server", &Settings::ad_id_server, false),
      text("promo_list_url", &Settings::promo_list_url, true),
      text("promo_detail_url", &Settings::promo_detail_url, true),
      text("store_base", &Settings::store_base, true),
      flag("remote_config_test", &Settings::remote_config_test),
      flag("ad_id_test", &Settings::ad_id_test),
      {"installed_packages",
       [](const nlohmann::json& v, Settings& s) -> std::string {
         if (!v.is_array())
           return std::string("\"installed_packages\" must be an array, not ") + v.type_name();
         // Ids are appended one by one, so a bad entry can leave earlier ones in s; parse_settings
         // then drops s whole.
         for (const auto& id : v) {
           if (!id.is_string())
             return std::string("\"installed_packages\" holds a ") + id.type_name() +
                    ", not a string";
           s.installed_packages.push_back(id.get<std::string>());
         }
         return {};
       }},
      {"ads",
       [](const nlohmann::json& v, Settings& s) -> std::string {
         if (!v.is_object()) return std::string("\"ads\" must be an object, not ") + v.type_name();
         // Copied, because the parsed document ends with parse_settings.
         s.ads = v;
         return {};
       }},
  };
  return list;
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
  // Filled apart from the result and moved in at the very end, so an error never comes with
  // half-read settings. Warnings gathered before the error stay in the result.
  Settings settings;
  for (const auto& [name, value] : json->items()) {
    const Member* member = nullptr;
    for (const Member& m : members())
      if (name == m.name) member = &m;
    if (!member) {
      result.warnings.push_back("unknown member \"" + printable(name, 80) + "\" ignored");
      continue;
    }
    if (auto error = member->read(value, settings); !error.empty()) {
      result.error = error;
      return result;
    }
  }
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
  // Room for one byte more than allowed: a file of exactly 1048576 bytes passes, while a larger
  // one yields 1048577 and is refused without reading the rest.
  text.resize(kMaxSettingsBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxSettingsBytes) return {std::nullopt, path + " is larger than 1 MiB", {}};
  SettingsResult result = parse_settings(text);
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

}  // namespace platform
