#include "platform/text/json_text.h"

#include <stdexcept>

namespace platform {

namespace {

struct TooDeep : std::runtime_error {
  TooDeep()
      : std::runtime_error("JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};

}  // namespace

std::optional<nlohmann::json> parse_json(std::string_view text, std::string* error) {
  // depth counts the containers around an event, so an object or array that opens at
  // kMaxJsonDepth is the first level too many; values inside the last allowed level are fine.
  const auto guard = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    using Event = nlohmann::json::parse_event_t;
    const bool opens = event == Event::object_start || event == Event::array_start;
    if (opens && depth >= kMaxJsonDepth) throw TooDeep();
    return true;
  };
  // The parser ends its input at a NUL byte, so a reply of valid JSON, a NUL and anything at all
  // would read as the JSON alone. JSON text has no raw NUL anywhere (strings escape it).
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    if (error) *error = "a NUL byte at offset " + std::to_string(nul) + " (JSON text has none)";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end(), guard);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::string text_form(const nlohmann::json& object, const char* member) {
  if (!object.is_object()) return {};
  const auto it = object.find(member);
  if (it == object.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace platform
