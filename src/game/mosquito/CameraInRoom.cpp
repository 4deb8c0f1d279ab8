#include "game/mosquito/CameraInRoom.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "game/core/GameOver.h"

namespace game {

namespace {

constexpr float kRadians = 0.01745329f;

// Where along from -> from + way (0..1) the way enters the box grown by `grow`; 1 when it does not.
float entry(const engine::Vec3& centre, const engine::Vec3& half, const engine::Vec3 axes[3],
            float grow, const engine::Vec3& from, const engine::Vec3& way) {
  float enter = -1e30f, leave = 1e30f;
  for (int i = 0; i < 3; ++i) {
    const float a = glm::dot(from - centre, axes[i]);
    const float d = glm::dot(way, axes[i]);
    const float h = half[i] + grow;
    if (std::abs(d) < 1e-9f) {
      if (std::abs(a) > h) return 1.0f;
      continue;
    }
    float t1 = (-h - a) / d, t2 = (h - a) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
  }
  if (enter > leave || enter < 0.0f || enter > 1.0f) return 1.0f;
  return enter;
}

// How far p is outside the box (0 inside it).
float distance_to(const engine::Vec3& centre, const engine::Vec3& half, const engine::Vec3 axes[3],
                  const engine::Vec3& p) {
  engine::Vec3 out{0.0f};
  for (int i = 0; i < 3; ++i)
    out[i] = std::max(std::abs(glm::dot(p - centre, axes[i])) - half[i], 0.0f);
  return glm::length(out);
}

engine::Vec3 flat_heading(const engine::Node& n) {
  engine::Vec3 heading = n.forward();
  heading.y = 0.0f;
  return glm::length(heading) > 1e-6f ? glm::normalize(heading) : engine::kForward;
}

}  // namespace

const CameraInRoom::RoomBox* CameraInRoom::ShownRoom() const {
  for (const RoomBox& box : Rooms)
    if (box.room && box.room->active_in_hierarchy()) return &box;
  return nullptr;
}

engine::Vec3 CameraInRoom::BiteAim() const {
  return Target->position() + flat_heading(*Target) * BiteAimAhead;
}

engine::Vec3 CameraInRoom::BitePlace(float side) const {
  const engine::Vec3 behind = -flat_heading(*Target);
  const engine::Vec3 round =
      engine::rotate(glm::angleAxis(side * BiteSideDegrees * kRadians, engine::kUp), behind);
  const float up = BiteElevationDegrees * kRadians;
  return BiteAim() + (round * std::cos(up) + engine::kUp * std::sin(up)) * BiteDistance;
}

float CameraInRoom::ClearReach(const RoomBox& box, const engine::Vec3& from,
                               const engine::Vec3& way) const {
  float reach = 1.0f;
  const engine::Vec3 target = Target ? Target->position() : from;
  for (const auto& volume : box.volumes) {
    if (!volume || !volume->node().active_in_hierarchy()) continue;
    engine::Vec3 centre, half, axes[3];
    volume->world_box(centre, half, axes);
    if (distance_to(centre, half, axes, target) <= 0.0f) continue;
    // Closer to it than two margins already: the way keeps half that distance clear of it.
    const float grow = std::min(Margin, 0.5f * distance_to(centre, half, axes, from));
    reach = std::min(reach, entry(centre, half, axes, grow, from, way));
  }
  return reach;
}

void CameraInRoom::late_update() {
  const bool biting = GameOver::isBiting && Target;
  if (biting && bite_ <= 0.0f) {
    // The side with the longer clear view, fixed for the bite.
    const RoomBox* box = ShownRoom();
    float best = -1.0f;
    for (float side : {1.0f, -1.0f}) {
      const engine::Vec3 place = BitePlace(side);
      float reach = box ? ClearReach(*box, Target->position(), place - Target->position()) : 1.0f;
      if (box) {
        const engine::Vec3 local = box->room->inverse_transform_point(place);
        if (glm::any(glm::lessThan(local, box->min)) || glm::any(glm::greaterThan(local, box->max)))
          reach *= 0.5f;
      }
      if (reach > best + 1e-4f) {
        best = reach;
        bite_side_ = side;
      }
    }
  }
  const float step = 1.0f - std::exp(-BiteEase * world().time().delta());
  bite_ += ((biting ? 1.0f : 0.0f) - bite_) * step;
  if (!biting && bite_ < 1e-3f) bite_ = 0.0f;

  node().set_local_position(RestOffset);
  node().set_local_rotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (bite_ > 0.0f && Target) {
    const engine::Vec3 place = BitePlace(bite_side_);
    // The camera below the boom keeps its own tilt; the boom turns so the camera looks at the aim.
    const engine::Node* eye = node().child(0);
    const engine::Quat tilt = eye ? eye->local_rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    const engine::Quat look = engine::look_rotation(BiteAim() - place) * glm::inverse(tilt);
    node().set_position(glm::mix(node().position(), place, bite_));
    node().set_rotation(engine::slerp(node().rotation(), look, bite_));
  }
  if (const RoomBox* box = ShownRoom()) KeepClear(*box);
}

void CameraInRoom::KeepClear(const RoomBox& box) {
  const engine::Node& room = *box.room;

  // A room smaller than two margins keeps the node on its middle plane on that axis.
  const engine::Vec3 middle = (box.min + box.max) * 0.5f;
  const engine::Vec3 lo = glm::min(box.min + Margin, middle);
  const engine::Vec3 hi = glm::max(box.max - Margin, middle);

  const engine::Vec3 rest = room.inverse_transform_point(node().position());
  const bool inside =
      glm::all(glm::greaterThanEqual(rest, lo)) && glm::all(glm::lessThanEqual(rest, hi));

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
  const engine::Vec3 from_world = room.transform_point(from);
  reach = std::min(reach, ClearReach(box, from_world, node().position() - from_world));
  if (inside && reach >= 1.0f) return;
  const engine::Vec3 clear = glm::clamp(from + way * reach, lo, hi);
  node().set_position(room.transform_point(clear));
}

}  // namespace game
