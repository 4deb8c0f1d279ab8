#pragma once

// What the 3D pass draws this frame: every enabled MeshRenderer on an active node, with its
// node's world matrix, found in one walk of the node tree.

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/mesh_renderer.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace desktop {

struct MeshItem {
  const engine::MeshRenderer* mesh = nullptr;
  const engine::Node* node = nullptr;
  engine::Mat4 model{1.0f};
};

std::vector<MeshItem> collect_meshes(const engine::World& world);

// A soft round shadow on the surface below a blob_shadow mesh.
struct BlobShadow {
  engine::Vec3 centre{0.0f};  // on the receiving surface
  float radius = 0.0f;
  float strength = 0.0f;  // peak opacity
};

// Casts a ray straight down from the bottom of each blob_shadow mesh onto the boxes and planes
// of the scene (the inner floor of a room shell included) and places a shadow on the nearest one
// that is broad enough to carry it. Meshes of the caster's own subtree receive nothing.
std::vector<BlobShadow> place_blob_shadows(const std::vector<MeshItem>& items);

}  // namespace desktop
