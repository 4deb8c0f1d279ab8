#pragma once

// One stored preference as JSON, the form both browser stores keep:
//   {"type":"int"|"float"|"string","value":...}
// Floats that JSON cannot hold (infinities, NaN) are kept as the text "inf", "-inf" or "nan".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/store/pref_backend.h"

namespace web {

nlohmann::json encode_entry(const engine::PrefValue& value);

// The value an entry holds, or none with the reason it cannot be trusted.
std::optional<engine::PrefValue> decode_entry(const nlohmann::json& entry, std::string* reason);

}  // namespace web
