/*
 * Formats the system clock's current second as UTC text.
 */
#include "engine/store/aside_stamp.h"

#include <ctime>

namespace engine {

std::string aside_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // A four-digit year needs 17 bytes, terminator included.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

}  // namespace engine
