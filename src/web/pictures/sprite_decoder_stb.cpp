/*
 * Supplies one shared stb-backed image decoder, built on the first call.
 */
#include "platform/web/stb_image_decoder.h"
#include "render/pictures/png_sprite.h"

namespace render {

platform::ImageDecoder& sprite_decoder() {
  static platform::web::StbImageDecoder decoder;
  return decoder;
}

}  // namespace render
