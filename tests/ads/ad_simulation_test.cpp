/*
 * Checks how parse_ad_simulation turns a JSON script into the behaviour of two ad networks, main
 * and second. The tests cover the defaults, a fully scripted document, unknown names that only
 * warn, and unusable values that refuse the whole document with an error naming the place.
 */
#include <gtest/gtest.h>

#include "platform/adsim/ad_simulation.h"

namespace {

using nlohmann::json;
using platform::parse_ad_simulation;
using platform::ScriptedResult;

TEST(AdSimulation, NoMemberMeansEveryAdFillsAfterAShortLoad) {
  // A default-constructed json is null, which stands for a configuration without the member.
  const auto r = parse_ad_simulation(json());
  ASSERT_TRUE(r.simulation) << r.error;
  EXPECT_TRUE(r.simulation->main.rewarded.fill);
  EXPECT_EQ(r.simulation->main.banner.fail_loads, 0);
  EXPECT_GT(r.simulation->second.default_ad.load_delay, 0.0);
  EXPECT_EQ(r.simulation->second.rewarded_placement, "Rewarded_Android");
}

TEST(AdSimulation, ReadsEveryScriptedBehaviourOfBothNetworks) {
  const auto r = parse_ad_simulation(json::parse(R"({
    "main": {"banner": {"fill": false}, "interstitial": {"fail_loads": 2, "load_delay": 0.25},
             "rewarded": {"results": ["finished", "skipped", "failed"], "video_seconds": 2, "fail_shows": 1}},
    "second": {"default_placement": "video2", "default": {"fill": false}, "rewarded": {"results": ["skipped"]}}
  })"));
  // Ends the test on failure, since the next line dereferences the result.
  ASSERT_TRUE(r.simulation) << r.error;
  const auto& s = *r.simulation;
  EXPECT_FALSE(s.main.banner.fill);
  EXPECT_EQ(s.main.interstitial.fail_loads, 2);
  EXPECT_DOUBLE_EQ(s.main.interstitial.load_delay, 0.25);
  EXPECT_EQ(s.main.rewarded.results,
            (std::vector<ScriptedResult>{ScriptedResult::Finished, ScriptedResult::Skipped,
                                         ScriptedResult::Failed}));
  EXPECT_DOUBLE_EQ(s.main.rewarded.video_seconds, 2.0);
  EXPECT_EQ(s.main.rewarded.fail_shows, 1);
  EXPECT_EQ(s.second.default_placement, "video2");
  EXPECT_FALSE(s.second.default_ad.fill);
  // The second network's interstitial was not scripted and still fills although its default
  // placement does not: the one does not inherit from the other.
  EXPECT_TRUE(s.second.interstitial.fill);
  EXPECT_EQ(s.second.rewarded.results, std::vector<ScriptedResult>{ScriptedResult::Skipped});
  EXPECT_TRUE(r.warnings.empty());
}

TEST(AdSimulation, UnknownMembersAreWarnedAboutAndIgnored) {
  const auto r = parse_ad_simulation(json::parse(R"({"main": {"baner": {}}, "third": 1})"));
  ASSERT_TRUE(r.simulation) << r.error;
  // One warning for baner inside main and one for the top-level third.
  EXPECT_EQ(r.warnings.size(), 2u);
}

// The rows cover wrong types, numbers out of range (a load_delay of -1 or 1e9), a fractional
// count, an unknown result word and an empty placement name.
TEST(AdSimulation, ValuesThatCannotBeUsedAreRefusedWithTheirPlace) {
  const struct {
    const char* text;
    const char* names;
  } cases[] = {
      {R"([])", "\"ads\""},
      {R"({"main": 3})", "ads.main"},
      {R"({"main": {"banner": {"fill": "yes"}}})", "ads.main.banner.fill"},
      {R"({"main": {"interstitial": {"load_delay": -1}}})", "load_delay"},
      {R"({"main": {"interstitial": {"load_delay": 1e9}}})", "load_delay"},
      {R"({"main": {"rewarded": {"fail_shows": 1.5}}})", "fail_shows"},
      {R"({"main": {"rewarded": {"results": ["watched"]}}})", "results"},
      {R"({"main": {"rewarded": {"results": "finished"}}})", "results"},
      {R"({"second": {"rewarded_placement": ""}})", "rewarded_placement"},
  };
  for (const auto& c : cases) {
    const auto r = parse_ad_simulation(json::parse(c.text));
    // EXPECT rather than ASSERT, so one failing row does not hide those after it; the printed text
    // tells which row it was.
    EXPECT_FALSE(r.simulation) << c.text;
    EXPECT_NE(r.error.find(c.names), std::string::npos) << c.text << " -> " << r.error;
  }
}

}  // namespace
