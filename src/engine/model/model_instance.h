#pragma once

// A model put into a scene: its nodes made under a parent with their names and places, a
// ModelRenderer on each node with a mesh, and skins bound to the nodes made for their joints.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/model/model.h"

namespace engine {

class World;
class Node;

// Whether a node of the model (and everything below it) is made; an empty filter keeps all.
using ModelNodeFilter = std::function<bool(const ModelNode&)>;

// The nodes made for the model's roots, in the model's order. A skin whose joint was filtered out
// holds an absent reference for it.
std::vector<Node*> instantiate_model(World& w, const Model& model, Node& parent,
                                     const ModelNodeFilter& keep = {});

// Sets the base colour of a material by name on every model renderer of root's subtree.
void set_material_color(Node& root, std::string_view material, const Vec4& color);

}  // namespace engine
