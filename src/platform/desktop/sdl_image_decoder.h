#pragma once

#include "platform/pictures/image_decoder.h"

namespace platform::desktop {

// PNG and JPEG from memory through SDL2_image. The header is read first, so a picture beyond
// kMaxSide is refused before any pixel is decoded. Needs no window or video subsystem. Made on
// the main thread, it may then decode on another one.
class SdlImageDecoder : public platform::ImageDecoder {
 public:
  SdlImageDecoder();
  std::optional<platform::DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                               std::string* error) override;
};

}  // namespace platform::desktop
