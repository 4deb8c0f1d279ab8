// A downloaded banner picture: Base64 text, then the picture's header and its decoding. The first
// byte says whether the rest is Base64 text or the picture's bytes themselves.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/desktop/sdl_image_decoder.h"
#include "platform/pictures/image_decoder.h"
#include "platform/text/base64.h"

namespace {

void decode_picture(std::span<const std::uint8_t> bytes) {
  platform::read_image_header(bytes);
  static platform::desktop::SdlImageDecoder decoder;
  std::string error;
  if (auto image = decoder.decode(bytes, &error)) {
    if (image->rgba.size() !=
        static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto bytes = platform::base64_decode(text)) decode_picture(*bytes);
  } else {
    decode_picture({data + 1, size - 1});
  }
  return 0;
}
