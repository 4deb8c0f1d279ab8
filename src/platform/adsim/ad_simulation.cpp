/*
 * Turns the "ads" value of the settings into an AdSimulation, or into one line saying why it
 * cannot be used. parse_ad_simulation starts from a simulation full of defaults and describes it
 * as nested tables of members, bound by reference to its fields. Reader walks those tables level
 * by level, filling fields as it goes, collecting unknown names as warnings and carrying a failure
 * outwards through its error string. The simulation reaches the result only when the whole walk
 * succeeds.
 */
#include "platform/adsim/ad_simulation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/net/url.h"
#include "platform/text/json_members.h"

namespace platform {

namespace {

using nlohmann::json;

// A delay or a video longer than this is a typo, and would stall a test for good.
constexpr double kLongestSeconds = 600.0;
constexpr int kMostCount = 1000000;

// Places in the simulation are written from "ads" down with dots: "ads.main.banner.fill".
std::string place_of(const std::string& pointer) {
  // An empty pointer gives "ads" itself, and "/main/banner/fill" gives "ads.main.banner.fill".
  std::string place = "ads" + pointer;
  std::replace(place.begin(), place.end(), '/', '.');
  return place;
}

// The members made by nested() and script() keep this Reader's address, so it must stay in place
// until the walk ends. `warnings` is borrowed from the caller and has to be set before members()
// runs.
struct Reader {
  std::string error;
  std::vector<std::string>* warnings;

  // Reads the object at `pointer`; the first problem's message is the error.
  bool members(const json& v, const std::string& pointer, const std::vector<JsonMember>& list) {
    if (json_fit(v, JsonKind::Object) != JsonFit::Fits) {
      error = "\"" + place_of(pointer) + "\" must be an object, not " + v.type_name();
      return false;
    }
    const auto problem = read_members(v, list, pointer, [&](const std::string& name) {
      warnings->push_back("unknown member \"" + place_of(pointer) + "." + printable(name, 80) +
                          "\" ignored");
    });
    if (problem) error = problem->must_be(place_of(problem->pointer));
    return !problem;
  }

  // An object member read as a whole by `read`; its own problems are already the error.
  JsonMember nested(const char* name, std::function<bool(const json&, const std::string&)> read) {
    // An empty string means the value was accepted. Any kind is let through because members()
    // checks for an object itself; `read` is captured by value, as the parameter is gone by the
    // time the member is used.
    return json_member(name, JsonKind::Any, [this, read](const json& v, const std::string& at) {
      return read(v, at) ? std::string() : error;
    });
  }

  static JsonMember seconds(const char* name, double& to) {
    // The limit is spelled out in this text too, so it has to change together with
    // kLongestSeconds.
    return wanted_as(json_number(name, to, 0.0, kLongestSeconds),
                     "a number of seconds from 0 to 600");
  }

  static JsonMember count(const char* name, int& to) { return json_whole(name, to, 0, kMostCount); }

  static JsonMember results(std::vector<ScriptedResult>& to) {
    return wanted_as(
        json_member("results", JsonKind::Array,
                    [&to](const json& v, const std::string& at) {
                      // Entries ahead of a bad one stay in `to`, but the failure makes
                      // parse_ad_simulation drop the whole simulation.
                      to.clear();
                      for (const json& r : v) {
                        // get<std::string>() throws on other kinds, so a non-string becomes ""
                        // here and ends in the last branch: ["finished", 3] is refused for holding
                        // 3.
                        const std::string text = r.is_string() ? r.get<std::string>() : "";
                        if (text == "finished")
                          to.push_back(ScriptedResult::Finished);
                        else if (text == "skipped")
                          to.push_back(ScriptedResult::Skipped);
                        else if (text == "failed")
                          to.push_back(ScriptedResult::Failed);
                        else
                          return "\"" + place_of(at) + "\" holds " + printable(r.dump(), 40) +
                                 ", not \"finished\", \"skipped\" or \"failed\"";
                      }
                      return std::string();
                    }),
        "a list of \"finished\", \"skipped\" or \"failed\"");
  }

  JsonMember script(const char* name, AdScript& s) {
    return nested(name, [this, &s](const json& v, const std::string& at) {
      return members(v, at,
                     {json_flag("fill", s.fill), count("fail_loads", s.fail_loads),
                      count("fail_shows", s.fail_shows), seconds("load_delay", s.load_delay),
                      seconds("video_seconds", s.video_seconds), results(s.results)});
    });
  }

  static JsonMember placement(const char* name, std::string& to) {
    return wanted_as(json_member(name, JsonKind::Text,
                                 [&to](const json& v, const std::string& at) {
                                   if (v.get<std::string>().empty())
                                     return "\"" + place_of(at) + "\" must be a placement name";
                                   to = v.get<std::string>();
                                   return std::string();
                                 }),
                     "a placement name");
  }
};

}  // namespace

AdSimulationResult parse_ad_simulation(const json& ads) {
  AdSimulationResult result;
  AdSimulation sim;
  // members() wants an object, so null is answered before the walk starts.
  if (ads.is_null()) {
    result.simulation = sim;
    return result;
  }
  Reader r{{}, &result.warnings};
  MainNetworkScript& main = sim.main;
  SecondNetworkScript& second = sim.second;
  // The lambdas refer to the locals `r`, `main` and `second`, which works because the tables are
  // used up within this call.
  const bool ok = r.members(
      ads, "",
      {r.nested("main",
                [&](const json& v, const std::string& at) {
                  return r.members(
                      v, at,
                      {r.script("banner", main.banner), r.script("interstitial", main.interstitial),
                       r.script("rewarded", main.rewarded)});
                }),
       r.nested("second", [&](const json& v, const std::string& at) {
         return r.members(
             v, at,
             {r.script("default", second.default_ad), r.script("banner", second.banner),
              r.script("interstitial", second.interstitial), r.script("rewarded", second.rewarded),
              Reader::placement("default_placement", second.default_placement),
              Reader::placement("banner_placement", second.banner_placement),
              Reader::placement("interstitial_placement", second.interstitial_placement),
              Reader::placement("rewarded_placement", second.rewarded_placement)});
       })});
  if (!ok) {
    // Fields read before the problem are lost with `sim`, leaving `simulation` empty, while
    // warnings gathered so far stay in the result. A load_delay of 601, for example, is over the
    // limit of 600 and ends here.
    result.error = r.error;
    return result;
  }
  result.simulation = sim;
  return result;
}

}  // namespace platform
