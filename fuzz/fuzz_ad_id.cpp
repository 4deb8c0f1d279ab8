// The ad-ID server's reply.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/services/AdsIDGet.h"

// Only a reply that parses goes on to the text formatter, so both are exercised on whatever the
// parser accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto reply = game::ParseAdsIDReply(body, &error)) game::AdsIDReplyText(*reply);
  return 0;
}
