/*
 * Gives every caller one SDL image decoder, built on first call.
 */
#include "platform/desktop/sdl_image_decoder.h"
#include "render/pictures/png_sprite.h"

namespace render {

platform::ImageDecoder& sprite_decoder() {
  static platform::desktop::SdlImageDecoder decoder;
  return decoder;
}

}  // namespace render
