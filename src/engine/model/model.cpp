/*
 * Builds the model error's text and looks up nodes and clips by linear search, where the first
 * match wins.
 */
#include "engine/model/model.h"

namespace engine {

ModelError::ModelError(std::string file, std::string problem)
    : std::runtime_error(file + ": " + problem),
      file_(std::move(file)),
      problem_(std::move(problem)) {}

int Model::find_node(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

ClipRef Model::clip(std::string_view name) const {
  for (const ClipRef& c : clips)
    if (c->name == name) return c;
  return nullptr;
}

// node must be a valid index. Parents are prepended until a negative index, so Spine under Hips
// under Root gives "Root/Hips/Spine".
std::string Model::path_of(int node) const {
  std::string path = nodes[static_cast<std::size_t>(node)].name;
  for (int p = nodes[static_cast<std::size_t>(node)].parent; p >= 0;
       p = nodes[static_cast<std::size_t>(p)].parent)
    path = nodes[static_cast<std::size_t>(p)].name + "/" + path;
  return path;
}

}  // namespace engine
