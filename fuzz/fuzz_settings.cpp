// The settings file (--config), and the ad simulation member it hands on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/adsim/ad_simulation.h"
#include "platform/services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::SettingsResult result = platform::parse_settings(text);
  if (result.settings) platform::parse_ad_simulation(result.settings->ads);
  return 0;
}
