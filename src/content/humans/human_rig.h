#pragma once

// The joints of a human body and its poses. Every body variant and the skeleton are built on the
// same joints with the same names, so one clip moves whichever of them is shown.
//
//   Hips ─┬─ Spine ─┬─ Neck ─ Head
//         │         ├─ ShoulderL ─ ElbowL
//         │         └─ ShoulderR ─ ElbowR
//         ├─ HipL ─ KneeL
//         └─ HipR ─ KneeR

#include <array>
#include <string>

#include "content/rooms/room_file.h"
#include "engine/base/math.h"

namespace content::rig {

enum Joint {
  Hips,
  Spine,
  Neck,
  Head,
  ShoulderL,
  ElbowL,
  ShoulderR,
  ElbowR,
  HipL,
  KneeL,
  HipR,
  KneeR,
  kJointCount
};

const char* joint_name(Joint joint);
// Path of child names from the rig's root node ("Hips/Spine/ShoulderL").
const std::string& joint_path(Joint joint);
Joint parent_of(Joint joint);  // Hips is its own parent
// Rest offset of a joint from its parent joint (the hips from the rig's root).
engine::Vec3 joint_offset(Joint joint);

// Euler angles of every joint, and where the hips are.
struct Pose {
  std::array<engine::Vec3, kJointCount> euler{};
  engine::Vec3 hips{0.0f, 0.95f, 0.0f};

  Pose& set(Joint joint, engine::Vec3 degrees) {
    euler[joint] = degrees;
    return *this;
  }
};

// How a human of each kind is posed when no clip moves it.
Pose rest_pose(content::Pose kind);

// Where the skin collider of a human of this kind sits, relative to the human node.
struct SkinBox {
  engine::Vec3 centre;
  engine::Vec3 size;
};
SkinBox skin_box(content::Pose kind);
// The point above the head that the target marker and the face camera follow.
engine::Vec3 marker_point(content::Pose kind);

// The body variants of child 0, in the order RandomBodyScript draws them; the skeleton last.
inline constexpr std::array<const char*, 4> kBodies{"BodyCasual", "BodyDress", "BodySuit",
                                                    "man-skeleton"};

}  // namespace content::rig
