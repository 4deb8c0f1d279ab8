/*
 * Swaps a built piece's primitive shapes for a loaded model: the model is looked up first, then
 * the shapes are hidden, the model instantiated and its spinning nodes given spinners.
 */
#include "content/rooms/piece_model.h"

#include "content/kit/game_models.h"
#include "content/kit/spinner.h"
#include "engine/model/model_instance.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

namespace {

void hide_shapes(engine::Node& node) {
  for (engine::MeshRenderer* mesh : node.get_components<engine::MeshRenderer>())
    mesh->set_enabled(false);
  for (engine::Node* child : node.children()) hide_shapes(*child);
}

// A spinning pivot turns the model's node of its name, so fan blades still go round.
void spin_named(engine::Node& model, const std::vector<PartPlan>& parts) {
  for (const PartPlan& part : parts) {
    // The search covers the whole model, so its nesting may differ from the plan's; a pivot with
    // no node of its name is skipped.
    if (!part.has_shape && glm::length(part.spin) > 0.0f)
      if (engine::Node* node = model.find_descendant(part.name))
        node->add_component<Spinner>().degrees_per_second = part.spin;
    spin_named(model, part.parts);
  }
}

}  // namespace

bool add_piece_model(engine::World& w, engine::Node& piece, const PiecePlan& plan) {
  if (plan.model.empty()) return false;
  const engine::ModelRef model = game_model("furniture/" + plan.model + ".glb");
  if (!model) return false;
  // Must come before instantiate_model: the holder is a child of the piece, so a later walk would
  // hide the model too.
  hide_shapes(piece);
  engine::Node& holder = w.create_node(kPieceModelNode, &piece);
  engine::instantiate_model(w, *model, holder);
  spin_named(holder, plan.parts);
  return true;
}

}  // namespace content
