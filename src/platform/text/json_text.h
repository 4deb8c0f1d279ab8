#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Reads text as JSON for the game's replies and files: nothing (and why in `error`) for text that
// is not JSON or nests deeper than kMaxJsonDepth levels, so hostile input never costs more than its
// size.
inline constexpr int kMaxJsonDepth = 64;
std::optional<nlohmann::json> parse_json(std::string_view text, std::string* error = nullptr);

// The text form of a member as the replies compare it: a string as it stands, anything else as
// JSON ("status": 0 and "status": "0" both read "0"); empty when the member is absent.
std::string text_form(const nlohmann::json& object, const char* member);

}  // namespace platform
