#pragma once

// PNG and JPEG pictures fetched at run time, decoded by stb_image.

#include "platform/pictures/image_decoder.h"

namespace platform::web {

class StbImageDecoder final : public platform::ImageDecoder {
 public:
  std::optional<platform::DecodedImage> decode(std::span<const std::uint8_t> bytes,
                                               std::string* error) override;
};

}  // namespace platform::web
