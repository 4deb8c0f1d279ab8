/*
 * Checks the "ads" member of the settings and turns it into the scripts that drive the simulated
 * ad networks. parse_ad_simulation builds nested tables from member names to readers, and Reader
 * walks the JSON through them, writing into one local simulation. Each reader returns false after
 * setting the shared error, which stops the whole walk at the first bad value. Unknown members are
 * only warned about. The simulation is handed out only when the walk succeeds, so values stored
 * before an error are dropped with it.
 */
#include "platform/testads/ad_simulation.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/url.h"

namespace platform {

namespace {

using nlohmann::json;

// A delay or a video longer than this is a typo, and would stall a test for good.
constexpr double kLongestSeconds = 600.0;
constexpr int kMostCount = 1000000;

// Holds what the readers share: the first error and the caller's list of warnings. `where` is the
// dotted path to the value at hand and grows by one name per level, so a negative count is
// reported as "ads.main.banner.fail_loads" must be a whole number from 0 to 1000000. Targets keep
// their defaults for members that are absent.
struct Reader {
  std::string error;
  std::vector<std::string>* warnings;

  bool object(const json& v, const std::string& where) {
    if (v.is_object()) return true;
    error = "\"" + where + "\" must be an object, not " + v.type_name();
    return false;
  }

  void unknown(const std::string& where, const std::string& name) {
    warnings->push_back("unknown member \"" + where + "." + printable(name, 80) + "\" ignored");
  }

  bool seconds(const json& v, const std::string& where, double& to) {
    // NaN compares false with both bounds, so the isfinite test is what refuses it. Both ends are
    // allowed: 0 and 600 pass, 600.5 does not.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.0 ||
        v.get<double>() > kLongestSeconds) {
      error = "\"" + where + "\" must be a number of seconds from 0 to 600";
      return false;
    }
    to = v.get<double>();
    return true;
  }

  bool count(const json& v, const std::string& where, int& to) {
    // A number written with a fraction is refused even when it is whole, so 3 passes and 3.0 does
    // not. The range is checked as long long before the cast, so the narrowing to int can't change
    // the value.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMostCount) {
      error = "\"" + where + "\" must be a whole number from 0 to 1000000";
      return false;
    }
    to = static_cast<int>(v.get<long long>());
    return true;
  }

  bool results(const json& v, const std::string& where, std::vector<ScriptedResult>& to) {
    if (!v.is_array()) {
      error = "\"" + where + "\" must be a list of \"finished\", \"skipped\" or \"failed\"";
      return false;
    }
    // The list replaces any default results instead of adding to them, and an empty list leaves
    // none. Order and repeats are kept.
    to.clear();
    for (const json& r : v) {
      // Anything that is not a string becomes empty text, which matches no result name and so
      // falls through to the error below.
      const std::string text = r.is_string() ? r.get<std::string>() : "";
      if (text == "finished")
        to.push_back(ScriptedResult::Finished);
      else if (text == "skipped")
        to.push_back(ScriptedResult::Skipped);
      else if (text == "failed")
        to.push_back(ScriptedResult::Failed);
      else {
        error = "\"" + where + "\" holds " + printable(r.dump(), 40) +
                ", not \"finished\", \"skipped\" or \"failed\"";
        return false;
      }
    }
    return true;
  }

  bool script(const json& v, const std::string& where, AdScript& s) {
    if (!object(v, where)) return false;
    // Stops at the first bad member. An unknown one leaves `ok` true, so a misspelt name costs a
    // warning and its setting keeps the default.
    for (const auto& [name, value] : v.items()) {
      const std::string at = where + "." + name;
      bool ok = true;
      if (name == "fill") {
        ok = value.is_boolean();
        if (ok)
          s.fill = value.get<bool>();
        else
          error = "\"" + at + "\" must be true or false";
      } else if (name == "fail_loads") {
        ok = count(value, at, s.fail_loads);
      } else if (name == "fail_shows") {
        ok = count(value, at, s.fail_shows);
      } else if (name == "load_delay") {
        ok = seconds(value, at, s.load_delay);
      } else if (name == "video_seconds") {
        ok = seconds(value, at, s.video_seconds);
      } else if (name == "results") {
        ok = results(value, at, s.results);
      } else {
        unknown(where, name);
      }
      if (!ok) return false;
    }
    return true;
  }

  bool text(const json& v, const std::string& where, std::string& to) {
    // An empty name is refused too, so a placement that is given always has some text; leaving the
    // member out keeps the default name.
    if (!v.is_string() || v.get<std::string>().empty()) {
      error = "\"" + where + "\" must be a placement name";
      return false;
    }
    to = v.get<std::string>();
    return true;
  }

  // Reads an object by looking up each of its names in `members` and calling the reader found
  // there with the longer path. It serves both the top level and the networks below it, since a
  // reader in the table may itself call network.
  bool network(
      const json& v, const std::string& where,
      const std::map<std::string, std::function<bool(const json&, const std::string&)>>& members) {
    if (!object(v, where)) return false;
    for (const auto& [name, value] : v.items()) {
      const auto it = members.find(name);
      if (it == members.end()) {
        unknown(where, name);
        continue;
      }
      if (!it->second(value, where + "." + name)) return false;
    }
    return true;
  }
};

}  // namespace

AdSimulationResult parse_ad_simulation(const json& ads) {
  AdSimulationResult result;
  AdSimulation sim;
  // Settings without an "ads" member hold null here, which means the default simulation and not an
  // error.
  if (ads.is_null()) {
    result.simulation = sim;
    return result;
  }
  // Warnings go straight into the result, so those gathered before an error are still returned
  // with it.
  Reader r{{}, &result.warnings};
  // Binds a script to a table entry. The returned reader refers to `r` and to the script inside
  // `sim`, so it must not outlive this call; the tables are used up within the network calls
  // below.
  auto script_of = [&r](AdScript& s) {
    return [&r, &s](const json& v, const std::string& at) { return r.script(v, at, s); };
  };
  auto text_of = [&r](std::string& s) {
    return [&r, &s](const json& v, const std::string& at) { return r.text(v, at, s); };
  };
  const bool ok =
      r.network(ads, "ads",
                {{"main",
                  [&](const json& v, const std::string& at) {
                    return r.network(v, at,
                                     {{"banner", script_of(sim.main.banner)},
                                      {"interstitial", script_of(sim.main.interstitial)},
                                      {"rewarded", script_of(sim.main.rewarded)}});
                  }},
                 {"second", [&](const json& v, const std::string& at) {
                    SecondNetworkScript& s = sim.second;
                    return r.network(v, at,
                                     {{"default", script_of(s.default_ad)},
                                      {"banner", script_of(s.banner)},
                                      {"interstitial", script_of(s.interstitial)},
                                      {"rewarded", script_of(s.rewarded)},
                                      {"default_placement", text_of(s.default_placement)},
                                      {"banner_placement", text_of(s.banner_placement)},
                                      {"interstitial_placement", text_of(s.interstitial_placement)},
                                      {"rewarded_placement", text_of(s.rewarded_placement)}});
                  }}});
  if (!ok) {
    result.error = r.error;
    return result;
  }
  result.simulation = sim;
  return result;
}

}  // namespace platform
