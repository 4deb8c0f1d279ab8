/*
 * Each late update copies the height of the marker point held by the parent human's
 * HumanAnimationScript onto this node and keeps its own x and z; without that script or point it
 * leaves the node alone.
 */
#include "game/humans/FaceCameraPosition.h"

#include "engine/scene/node.h"
#include "game/humans/HumanAnimationScript.h"

namespace game {

void FaceCameraPosition::on_enable() {
  engine::Node* human = node().parent();
  human_animation = human ? human->get_component<HumanAnimationScript>() : nullptr;
}

void FaceCameraPosition::late_update() {
  if (!human_animation || !human_animation->TargetParent) return;
  const engine::Vec3 own = node().position();
  node().set_position({own.x, human_animation->TargetParent->position().y, own.z});
}

}  // namespace game
