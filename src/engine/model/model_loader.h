#pragma once

// Reads glTF 2.0 binary files (.glb) through tinygltf into a Model in scene space: glTF is
// right-handed with +Y up and the front along +Z, the scene left-handed with the same up and front,
// so X is mirrored (a position (x, y, z) becomes (-x, y, z), a rotation (x, y, z, w) becomes
// (x, -y, -z, w)) and every triangle's winding is turned round. Nothing in the file is trusted:
// counts, ranges and picture sizes are checked before they are used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/model/model.h"

namespace engine {

// Larger files and pictures are refused: far above any model the game ships, low enough that a
// broken one cannot cost a phone its memory.
inline constexpr std::size_t kMaxModelFileBytes = 16u << 20;
inline constexpr int kMaxTextureSide = 2048;

// Throws ModelError naming `file` for anything that cannot be used.
ModelRef parse_model(std::span<const std::uint8_t> bytes, const std::string& file);
ModelRef load_model(const std::string& path);

}  // namespace engine
