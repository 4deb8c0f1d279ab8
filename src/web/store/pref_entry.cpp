/*
 * Turns one typed preference into a small JSON object and back. encode_entry picks the type tag
 * from the variant's active alternative, and decode_entry checks the tag and the value together,
 * so a mismatched entry gives nullopt and a reason instead of an exception.
 */
#include "web/store/pref_entry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace web {

using nlohmann::json;

json encode_entry(const engine::PrefValue& value) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return {{"type", "int"}, {"value", *i}};
  if (const auto* f = std::get_if<float>(&value)) {
    // The JSON library writes a non-finite number as null, which decode_entry would refuse, so
    // these go out as text.
    if (std::isnan(*f)) return {{"type", "float"}, {"value", "nan"}};
    if (std::isinf(*f)) return {{"type", "float"}, {"value", *f > 0 ? "inf" : "-inf"}};
    return {{"type", "float"}, {"value", *f}};
  }
  return {{"type", "string"}, {"value", std::get<std::string>(value)}};
}

std::optional<engine::PrefValue> decode_entry(const json& entry, std::string* reason) {
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
    *reason = "not a typed entry";
    return std::nullopt;
  }
  const json& type = entry["type"];
  const json& value = entry["value"];
  if (type == "int") {
    if (value.is_number_integer()) {
      // Read wide first so that the range check sees the whole number: 2147483648 is refused, not
      // wrapped to a negative int.
      const auto wide = value.get<std::int64_t>();
      if (wide >= std::numeric_limits<std::int32_t>::min() &&
          wide <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(wide);
    }
    *reason = "an int entry without a 32-bit integer";
    return std::nullopt;
  }
  if (type == "float") {
    // Whole numbers pass too, so a 2 written without a fraction reads back as 2.0f.
    if (value.is_number()) return value.get<float>();
    if (value == "inf") return std::numeric_limits<float>::infinity();
    if (value == "-inf") return -std::numeric_limits<float>::infinity();
    if (value == "nan") return std::numeric_limits<float>::quiet_NaN();
    *reason = "a float entry without a number";
    return std::nullopt;
  }
  if (type == "string") {
    if (value.is_string()) return value.get<std::string>();
    *reason = "a string entry without text";
    return std::nullopt;
  }
  *reason = "of an unknown type";
  return std::nullopt;
}

}  // namespace web
