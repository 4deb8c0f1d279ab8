#include "game/humans/human_parts.h"

#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/ui/target_marker.h"
#include "game/core/scene_names.h"

namespace game {

engine::BoxCollider* skin_box(const engine::Node* human) {
  const engine::Node* skin = human ? human->find_child(names::kSkinCollider) : nullptr;
  return skin ? skin->get_component<engine::BoxCollider>() : nullptr;
}

bool marked_as_target(const engine::Node* human) {
  // The marker may have moved under the human's marker point, so it is looked for below.
  const engine::Node* point = human ? human->find_descendant(names::kTargetHuman) : nullptr;
  const auto* marker = point ? point->get_component<engine::TargetMarker>() : nullptr;
  return marker && marker->enabled();
}

}  // namespace game
