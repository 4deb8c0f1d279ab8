#pragma once

#include <string>

namespace engine {

// A float in the shortest text that reads back as the same float, without exponent for everyday
// magnitudes: 4 -> "4", 4.05 -> "4.05", 0.1 -> "0.1", -2.5 -> "-2.5".
std::string format_float(float value);

}  // namespace engine
