// The outside-input readers at their limits: nesting depth on both sides of the bound, and every
// address member of the settings against addresses that are not the web's.

#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"
#include "platform/settings.h"

namespace {

std::string nested_arrays(int levels, const std::string& inside) {
  return std::string(static_cast<std::size_t>(levels), '[') + inside +
         std::string(static_cast<std::size_t>(levels), ']');
}

std::string nested_objects(int levels, const std::string& inside) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  text += inside.empty() ? "{}" : inside;
  for (int i = 0; i < levels; ++i) text += '}';
  return text;
}

TEST(JsonDepth, TheLastAllowedLevelParsesAndTheNextIsRefusedWhateverItHolds) {
  constexpr int kMax = platform::kMaxJsonDepth;
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  // nested_objects wraps its inside in one more object when the inside is empty.
  const Case cases[] = {
      {"empty arrays at the limit", nested_arrays(kMax, ""), true},
      {"empty arrays past it", nested_arrays(kMax + 1, ""), false},
      {"a number at the limit", nested_arrays(kMax, "1"), true},
      {"a number past it", nested_arrays(kMax + 1, "1"), false},
      {"objects at the limit", nested_objects(kMax - 1, ""), true},
      {"objects past it", nested_objects(kMax, ""), false},
      {"a string in objects at the limit", nested_objects(kMax, R"("x")"), true},
      {"a string in objects past it", nested_objects(kMax + 1, R"("x")"), false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(platform::parse_json(c.text, &error).has_value(), c.parses)
        << c.what << ": " << error;
    if (!c.parses) {
      EXPECT_NE(error.find("deeper than " + std::to_string(kMax)), std::string::npos) << c.what;
    }
  }
}

TEST(SettingsFile, EveryAddressMemberTakesOnlyWebAddresses) {
  const char* const kAddressMembers[] = {"remote_config_url", "ad_id_server", "promo_list_url",
                                         "promo_detail_url", "store_base"};
  const char* const kBad[] = {
      "file:///etc",  "javascript:alert(1)", "http://",   "https://",    "https:///store",
      "http://?id=",  "ftp://h/x",           "//h/x",     "h/x",         "data:text/html,x",
      "http://h/a b", "https://h/\x01",      "http:/h/x", " http://h/x", "httpx://h/x",
  };
  for (const char* member : kAddressMembers) {
    for (const char* bad : kBad) {
      const std::string text =
          std::string(R"({")") + member + R"(":)" + nlohmann::json(bad).dump() + "}";
      const auto r = platform::parse_settings(text);
      EXPECT_FALSE(r.settings) << text;
      EXPECT_NE(r.error.find(member), std::string::npos) << text << ": " << r.error;
    }
    for (const char* good : {"https://h", "HTTP://H:8080/x?id=", "http://127.0.0.1:1/a", ""}) {
      const std::string text = std::string(R"({")") + member + R"(":")" + good + R"("})";
      const auto r = platform::parse_settings(text);
      EXPECT_TRUE(r.settings) << text << ": " << r.error;
    }
  }
}

}  // namespace
