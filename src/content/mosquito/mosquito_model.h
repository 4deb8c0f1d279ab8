#pragma once

// The mosquito's four skins: each the mosquito model in its colours, wings at their roots, and an
// animator whose default state flaps the wings and whose "isDeath" state folds them and turns it
// belly up.

#include <array>
#include <string>

#include "engine/base/math.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

struct SkinLook {
  std::string name;
  engine::Vec4 body;
  engine::Vec4 stripes;
  engine::Vec4 eyes;
  engine::Vec4 wings;
};

inline constexpr std::size_t kSkinCount = 4;
// The model every skin wears (its colours set by material name), under assets/models/; without it
// the mosquito is built of primitives.
inline constexpr const char* kMosquitoModel = "mosquito.glb";
const std::array<SkinLook, kSkinCount>& skin_looks();

// One skin's model under parent, facing +z; with_animator adds the wing-flap animator.
engine::Node& build_mosquito_model(engine::World& w, engine::Node& parent, std::size_t skin,
                                   bool with_animator);

}  // namespace content
