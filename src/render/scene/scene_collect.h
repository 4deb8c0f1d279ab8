#pragma once

// What the 3D pass draws this frame: every enabled MeshRenderer and ModelRenderer on an active
// node, with its node's world matrix, found in one walk of the node tree.

#include <vector>

#include "engine/base/math.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/mesh_renderer.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace render {

struct MeshItem {
  const engine::MeshRenderer* mesh = nullptr;
  const engine::Node* node = nullptr;
  engine::Mat4 model{1.0f};
};

struct ModelItem {
  const engine::ModelRenderer* model = nullptr;
  const engine::Node* node = nullptr;
  engine::Mat4 world{1.0f};
};

struct SceneItems {
  std::vector<MeshItem> meshes;
  std::vector<ModelItem> models;
};

SceneItems collect_scene(const engine::World& world);

// What places a model's bounds (its parts' boxes) in the scene: the node for a plain model; for a
// skinned one, which ignores its node, its first joint as bound, the part of the body the rest
// hangs from.
engine::Mat4 bounds_placement(const ModelItem& item);
std::vector<MeshItem> collect_meshes(const engine::World& world);

// A soft round shadow on the surface below a blob_shadow mesh.
struct BlobShadow {
  engine::Vec3 centre{0.0f};  // on the receiving surface
  float radius = 0.0f;
  float strength = 0.0f;  // peak opacity
};

// Casts a ray straight down from the bottom of each blob_shadow mesh onto the boxes and planes
// of the scene (the inner floor of a room shell included) and places a shadow on the nearest one
// that is broad enough to carry it. Meshes of the caster's own subtree receive nothing. A model
// with the flag casts from the box around its parts.
std::vector<BlobShadow> place_blob_shadows(const std::vector<MeshItem>& items,
                                           const std::vector<ModelItem>& models = {});

}  // namespace render
