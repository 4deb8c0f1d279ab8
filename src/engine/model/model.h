#pragma once

// A model as read from one glTF binary file: its node tree, meshes, skins, materials and named
// clips, converted to scene space and immutable, so every instance of it shares the same data.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/model/model_renderer.h"

namespace engine {

// A model file that is missing or cannot be used; what() reads "<file>: <problem>".
class ModelError : public std::runtime_error {
 public:
  ModelError(std::string file, std::string problem);
  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  std::string problem_;
};

struct ModelNode {
  std::string name;
  int parent = -1;  // -1: a root of the model
  std::vector<int> children;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  int mesh = -1;  // into Model::meshes
  int skin = -1;  // into Model::skins
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPart> parts;
};

struct ModelSkin {
  std::vector<int> joints;  // into Model::nodes
  std::vector<Mat4> inverse_bind;
};

struct Model {
  std::string file;
  std::vector<ModelNode> nodes;
  // The nodes an instance makes under its parent, in order.
  std::vector<int> roots;
  std::vector<ModelMesh> meshes;
  std::vector<ModelSkin> skins;
  // Tracks address nodes by the path of names from the instance's parent ("Armature/Hips").
  std::vector<ClipRef> clips;

  // -1 when no node has that name (the first in file order when several do).
  int find_node(std::string_view name) const;
  // nullptr when the model has no clip of that name.
  ClipRef clip(std::string_view name) const;
  // The names from a root down to the node, joined by '/'.
  std::string path_of(int node) const;
};

using ModelRef = std::shared_ptr<const Model>;

}  // namespace engine
