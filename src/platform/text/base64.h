#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Strict standard Base64 (RFC 4648, "+" and "/", padded to a multiple of four): any other
// character, a wrong length or misplaced padding decodes to nothing.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace platform
