#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Keeps the viewing camera inside the room it shows. Sits on the node between the follow node
// and the camera (the boom): each frame, after the follow and the flight, it puts that node back at
// its rest offset, or, where a wall, the floor or the ceiling would come between it and the
// followed node, in front of that surface on the line towards the followed node, a margin inside
// the room. It runs whether the follow is on or not, so no view of a level looks out of its room.
class CameraInRoom : public engine::Component {
 public:
  // The inside of one room, in that room node's own frame; the shown room is the one that is
  // active in hierarchy.
  struct RoomBox {
    engine::Ref<engine::Node> room;
    engine::Vec3 min{0.0f};
    engine::Vec3 max{0.0f};
  };

  std::vector<RoomBox> Rooms;
  engine::Ref<engine::Node> Target;
  // The node's local position when no surface is in the way.
  engine::Vec3 RestOffset{0.0f};
  // How far inside every surface the node stays: more than the camera's shake and the corners of
  // its near plane reach.
  float Margin = 0.15f;

 protected:
  void late_update() override;

 private:
  const RoomBox* ShownRoom() const;
};

}  // namespace game
