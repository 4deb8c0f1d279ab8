#include "game/mosquito/CameraInRoom.h"

#include <algorithm>

namespace game {

const CameraInRoom::RoomBox* CameraInRoom::ShownRoom() const {
  for (const RoomBox& box : Rooms)
    if (box.room && box.room->active_in_hierarchy()) return &box;
  return nullptr;
}

void CameraInRoom::late_update() {
  node().set_local_position(RestOffset);
  const RoomBox* box = ShownRoom();
  if (!box) return;
  const engine::Node& room = *box->room;

  // A room smaller than two margins keeps the node on its middle plane on that axis.
  const engine::Vec3 middle = (box->min + box->max) * 0.5f;
  const engine::Vec3 lo = glm::min(box->min + Margin, middle);
  const engine::Vec3 hi = glm::max(box->max - Margin, middle);

  const engine::Vec3 rest = room.inverse_transform_point(node().position());
  if (glm::all(glm::greaterThanEqual(rest, lo)) && glm::all(glm::lessThanEqual(rest, hi))) return;

  // From the followed node (held inside too: it may fly closer to a wall than the margin) towards
  // the rest place, as far as the inside reaches. A surface the followed node is already held
  // against does not shorten the way: along a wall the camera trails as usual, pressed to it.
  const engine::Vec3 from =
      Target ? glm::clamp(room.inverse_transform_point(Target->position()), lo, hi)
             : glm::clamp(rest, lo, hi);
  const engine::Vec3 way = rest - from;
  float reach = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (rest[axis] > hi[axis] && from[axis] < hi[axis])
      reach = std::min(reach, (hi[axis] - from[axis]) / way[axis]);
    if (rest[axis] < lo[axis] && from[axis] > lo[axis])
      reach = std::min(reach, (lo[axis] - from[axis]) / way[axis]);
  }
  const engine::Vec3 inside = glm::clamp(from + way * reach, lo, hi);
  node().set_position(room.transform_point(inside));
}

}  // namespace game
