#include "engine/base/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Older standard libraries (LLVM 14's among them) lack floating-point to_chars: there the fewest
// digits that read back as the same float give the same text, fixed or scientific.
[[maybe_unused]] std::string shortest_by_printf(float value, bool fixed) {
  char text[64] = "";
  for (int digits = 0; digits < 48; ++digits) {
    std::snprintf(text, sizeof text, fixed ? "%.*f" : "%.*e", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace

// Negative zero prints as "0": a label never shows "-0".
std::string format_float(float value) {
  if (std::isnan(value)) return "nan";
  if (value == 0.0f) return "0";
  const float magnitude = std::fabs(value);
  const bool everyday = magnitude >= 1e-5f && magnitude < 1e15f;
#if defined(__cpp_lib_to_chars)
  char text[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same float.
  const auto result = everyday
                          ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                          : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
#else
  // Outside the everyday range scientific is always the shorter of the two.
  return shortest_by_printf(value, everyday);
#endif
}

}  // namespace engine
