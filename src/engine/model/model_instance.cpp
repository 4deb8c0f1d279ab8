/*
 * Builds a model's node tree in a world in two passes, nodes first and renderers second, and can
 * recolour materials in a finished tree. A table from model node index to created node links the
 * passes: the recursive walk from the roots fills it, and the second pass reads it to attach
 * meshes and find joints.
 */
#include "engine/model/model_instance.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

void make(World& w, const Model& model, int index, Node& parent, const ModelNodeFilter& keep,
          std::vector<Node*>& made) {
  const ModelNode& m = model.nodes[static_cast<std::size_t>(index)];
  // A rejected node leaves its own slot and those of its descendants null, which the renderer loop
  // skips.
  if (keep && !keep(m)) return;
  Node& node = w.create_node(m.name, &parent);
  node.set_local_position(m.position);
  node.set_local_rotation(m.rotation);
  node.set_local_scale(m.scale);
  made[static_cast<std::size_t>(index)] = &node;
  for (int child : m.children) make(w, model, child, node, keep, made);
}

}  // namespace

std::vector<Node*> instantiate_model(World& w, const Model& model, Node& parent,
                                     const ModelNodeFilter& keep) {
  std::vector<Node*> made(model.nodes.size(), nullptr);
  std::vector<Node*> roots;
  for (int root : model.roots) {
    make(w, model, root, parent, keep, made);
    if (Node* n = made[static_cast<std::size_t>(root)]) roots.push_back(n);
  }
  // Renderers go on after every node exists, so a skin can reach joints anywhere in the model.
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& m = model.nodes[i];
    if (!made[i] || m.mesh < 0) continue;
    auto& renderer = made[i]->add_component<ModelRenderer>();
    renderer.parts = model.meshes[static_cast<std::size_t>(m.mesh)].parts;
    if (m.skin < 0) continue;
    const ModelSkin& skin = model.skins[static_cast<std::size_t>(m.skin)];
    for (int joint : skin.joints)
      renderer.joints.emplace_back(made[static_cast<std::size_t>(joint)]);
    renderer.inverse_bind = skin.inverse_bind;
  }
  return roots;
}

void set_material_color(Node& root, std::string_view material, const Vec4& color) {
  for (ModelRenderer* r : root.get_components<ModelRenderer>()) {
    for (const ModelPart& part : r->parts)
      if (part.material->name == material) {
        // set_color takes the material's name, not a part, so one call per renderer is made
        // however many parts share it.
        r->set_color(material, color);
        break;
      }
  }
  for (Node* child : root.children()) set_material_color(*child, material, color);
}

}  // namespace engine
