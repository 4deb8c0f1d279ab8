#pragma once

// PNG and JPEG pictures embedded in model files, decoded to RGBA8 after their size is checked.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/model/model_renderer.h"

namespace engine {

// Throws ModelError naming `file` for a picture that cannot be decoded or is larger than
// kMaxTextureSide on a side.
std::shared_ptr<const TexturePixels> decode_texture(std::span<const std::uint8_t> bytes,
                                                    const std::string& file);

}  // namespace engine
