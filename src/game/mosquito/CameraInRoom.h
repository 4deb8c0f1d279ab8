#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Keeps the viewing camera inside the room it shows and out of the things in it. Sits on the node
// between the follow node and the camera (the boom): each frame, after the follow and the flight,
// it puts that node back at its rest offset (or, while the mosquito bites, at the bite view), and,
// where a wall, the floor, the ceiling or one of the room's volumes (furniture, humans) would come
// between it and the followed node, in front of that surface on the line towards the followed
// node, a margin away. It runs whether the follow is on or not, so no view of a level looks out of
// its room or from inside a body.
class CameraInRoom : public engine::Component {
 public:
  // The inside of one room, in that room node's own frame; the shown room is the one that is
  // active in hierarchy. Its volumes count while their nodes are active in hierarchy; one that
  // holds the followed node (the skin it bites) does not stop the camera.
  struct RoomBox {
    engine::Ref<engine::Node> room;
    engine::Vec3 min{0.0f};
    engine::Vec3 max{0.0f};
    std::vector<engine::Ref<engine::BoxCollider>> volumes{};
  };

  std::vector<RoomBox> Rooms;
  engine::Ref<engine::Node> Target;
  // The node's local position when no surface is in the way.
  engine::Vec3 RestOffset{0.0f};
  // How far inside every surface the node stays: more than the camera's shake and the corners of
  // its near plane reach.
  float Margin = 0.15f;

  // The bite view: from three-quarters side, this far from a point just ahead of the mosquito (on
  // the skin it bites), so the narrow bite view holds the mosquito and the human.
  float BiteDistance = 2.3f;
  float BiteSideDegrees = 58.0f;       // round from straight behind
  float BiteElevationDegrees = 16.0f;  // above the mosquito
  float BiteAimAhead = 0.12f;
  // How quickly the view swings to the bite view and back (per second).
  float BiteEase = 4.0f;

  // 0 following, 1 in the bite view, between while it swings.
  float bite_weight() const { return bite_; }

 protected:
  void late_update() override;

 private:
  const RoomBox* ShownRoom() const;
  // Where the bite view stands for one side (+1 right of the mosquito, -1 left), in world space.
  engine::Vec3 BitePlace(float side) const;
  engine::Vec3 BiteAim() const;
  // How far along from -> from + way the way is clear of the shown room's volumes (0..1).
  float ClearReach(const RoomBox& box, const engine::Vec3& from, const engine::Vec3& way) const;
  void KeepClear(const RoomBox& box);

  float bite_ = 0.0f;
  float bite_side_ = 1.0f;
};

}  // namespace game
