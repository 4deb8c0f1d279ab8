#pragma once

// The settings file (--config, JSON): which package the game is, where its services live and which
// test switches are on. Without a file every field keeps its default and the game stays offline:
// both test modes store built-in values and nothing is sent anywhere.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/device/package_id.h"

namespace platform {

struct Settings {
  std::string package_id = kDefaultPackageId;
  // The remote-configuration service; empty: none configured.
  std::string remote_config_url;
  // The ad-ID server used in the link's test mode and before any link is stored. The reserved
  // .example domain never resolves, so the default reaches nobody.
  std::string ad_id_server = "https://ads.mosquitobite.example/frontlink/api.php";
  // Cross-promotion: the list of promoted games, and the prefix of one game's banner details.
  std::string promo_list_url;
  std::string promo_detail_url;
  // Where a package's store page lives: base + "/store/apps/details?id=" + package.
  std::string store_base = "https://play.google.com";
  bool remote_config_test = true;
  bool ad_id_test = true;
  // Packages that count as installed besides what the platform's package manager says.
  std::vector<std::string> installed_packages;
  // The ad simulation's own member, handed whole to its parser.
  nlohmann::json ads;
};

struct SettingsResult {
  // Set when the file can be used.
  std::optional<Settings> settings;
  // Otherwise why not, in one line.
  std::string error;
  // Members that are not ours (typos, mostly): reported, then ignored.
  std::vector<std::string> warnings;
};

SettingsResult parse_settings(std::string_view text);
SettingsResult load_settings_file(const std::string& path);

}  // namespace platform
