#pragma once

// How the test ad networks behave, from the member "ads" of the settings file. Without it every
// ad fills after a short load, as an SDK's test mode does.
//
//   "ads": {
//     "main":   {"banner": S, "interstitial": S, "rewarded": S},
//     "second": {"default": S, "banner": S, "interstitial": S, "rewarded": S,
//                "default_placement": "video", "banner_placement": "Banner_Android", ...}
//   }
//   S: {"fill": true, "fail_loads": 0, "load_delay": 1.0, "fail_shows": 0,
//       "results": ["finished", "skipped", "failed"], "video_seconds": 5}
//
// "fail_loads" / "fail_shows": that many first loads / shows fail, later ones follow "fill".
// "results" (rewarded only): the outcome of each show in turn, played out by the ad itself;
// once used up, the person watching decides (watch to the end or close early).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ScriptedResult { Finished, Skipped, Failed };

struct AdScript {
  bool fill = true;
  int fail_loads = 0;
  double load_delay = 1.0;
  int fail_shows = 0;
  std::vector<ScriptedResult> results;
  double video_seconds = 5.0;
};

struct MainNetworkScript {
  AdScript banner;
  AdScript interstitial;
  AdScript rewarded;
};

struct SecondNetworkScript {
  // The placements the dashboard of a test account would hold, by kind.
  std::string default_placement = "video";
  std::string banner_placement = "Banner_Android";
  std::string interstitial_placement = "Interstitial_Android";
  std::string rewarded_placement = "Rewarded_Android";
  AdScript default_ad;
  AdScript banner;
  AdScript interstitial;
  AdScript rewarded;
};

struct AdSimulation {
  MainNetworkScript main;
  SecondNetworkScript second;
};

struct AdSimulationResult {
  std::optional<AdSimulation> simulation;
  std::string error;                  // why it cannot be used, in one line
  std::vector<std::string> warnings;  // members that are not ours, ignored
};

// A null value (no "ads" member) gives the defaults.
AdSimulationResult parse_ad_simulation(const nlohmann::json& ads);

}  // namespace platform
