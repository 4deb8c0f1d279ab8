/*
 * Finds the walk on its own node and writes the turned offset into MoveBy; without a parent the
 * offset is passed on unturned.
 */
#include "content/rooms/room_walk.h"

#include "engine/scene/node.h"
#include "game/humans/HumanMoveScript.h"

namespace content {

void RoomWalk::start() {
  auto* walk = node().get_component<game::HumanMoveScript>();
  if (!walk) return;
  const engine::Node* room_side = node().parent();
  const engine::Quat turn =
      room_side ? room_side->rotation() : engine::Quat{1.0f, 0.0f, 0.0f, 0.0f};
  walk->MoveBy = turn * offset_in_room;
}

}  // namespace content
