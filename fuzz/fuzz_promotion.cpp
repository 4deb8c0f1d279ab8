// The cross-promotion list and detail replies, and the remote configuration reply: the first byte
// says which one the rest of the input is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/PromoRetriveData.h"
#include "platform/net/http_remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      game::ParsePromoList(body, &error);
      break;
    case 1:
      game::ParsePromoDetail(body, &error);
      break;
    default: {
      std::vector<std::string> skipped;
      platform::HttpRemoteConfig::parse_values(body, &error, &skipped);
    }
  }
  return 0;
}
