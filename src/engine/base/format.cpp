#include "engine/base/format.h"

#include <charconv>
#include <cmath>

namespace engine {

// Negative zero prints as "0": a label never shows "-0".
std::string format_float(float value) {
  if (std::isnan(value)) return "nan";
  if (value == 0.0f) return "0";
  char text[64];
  const float magnitude = std::fabs(value);
  const bool everyday = magnitude >= 1e-5f && magnitude < 1e15f;
  // Without a precision, to_chars gives the shortest text that reads back as the same float.
  const auto result = everyday ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                               : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace engine
