#pragma once

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace content {

// A walk is written in the axes of its room, but the walk's far end is kept in world axes and
// the room is turned at the start of each level. Before the walk's first frame this turns the
// offset with the room. It must be added before the HumanMoveScript it feeds, so it starts first.
class RoomWalk : public engine::Component {
 public:
  engine::Vec3 offset_in_room{0.0f};

 protected:
  void start() override;
};

}  // namespace content
