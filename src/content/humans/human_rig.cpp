/*
 * Keeps the body's joints in one table and reads each joint's name, parent, offset and node path
 * from it, while rest pose, skin box and marker point are chosen by the kind of human. A pose
 * holds angles applied on top of the table's offsets, so a changed offset moves every joint below
 * it in all poses. The boxes and marker points are constants of their own and do not follow such a
 * change.
 */
#include "content/humans/human_rig.h"

namespace content::rig {

namespace {

struct JointInfo {
  const char* name;
  Joint parent;
  engine::Vec3 offset;
};

// The rows stand in the order of enum Joint, because lookups index by the enum value; a misplaced
// row would give one joint the name, parent and offset of another.
const std::array<JointInfo, kJointCount> kJoints{{
    {"Hips", Hips, {0.0f, 0.95f, 0.0f}},
    {"Spine", Hips, {0.0f, 0.08f, 0.0f}},
    {"Neck", Spine, {0.0f, 0.55f, 0.0f}},
    {"Head", Neck, {0.0f, 0.06f, 0.0f}},
    {"ShoulderL", Spine, {-0.23f, 0.48f, 0.0f}},
    {"ElbowL", ShoulderL, {0.0f, -0.29f, 0.0f}},
    {"ShoulderR", Spine, {0.23f, 0.48f, 0.0f}},
    {"ElbowR", ShoulderR, {0.0f, -0.29f, 0.0f}},
    {"HipL", Hips, {-0.1f, -0.03f, 0.0f}},
    {"KneeL", HipL, {0.0f, -0.44f, 0.0f}},
    {"HipR", Hips, {0.1f, -0.03f, 0.0f}},
    {"KneeR", HipR, {0.0f, -0.44f, 0.0f}},
}};

std::array<std::string, kJointCount> make_paths() {
  std::array<std::string, kJointCount> paths;
  for (int j = 0; j < kJointCount; ++j) {
    std::string path = kJoints[j].name;
    // Climbs to the root, putting each parent's name in front: ElbowL grows to ShoulderL/ElbowL,
    // Spine/ShoulderL/ElbowL, then Hips/Spine/ShoulderL/ElbowL. The climb must stop at Hips, which
    // is its own parent and would repeat forever.
    for (Joint p = static_cast<Joint>(j); p != Hips;) {
      p = kJoints[p].parent;
      path = std::string(kJoints[p].name) + "/" + path;
    }
    paths[j] = path;
  }
  return paths;
}

}  // namespace

const char* joint_name(Joint joint) { return kJoints[joint].name; }

const std::string& joint_path(Joint joint) {
  static const std::array<std::string, kJointCount> paths = make_paths();
  return paths[joint];
}

Joint parent_of(Joint joint) { return kJoints[joint].parent; }

engine::Vec3 joint_offset(Joint joint) { return kJoints[joint].offset; }

Pose rest_pose(content::Pose kind) {
  Pose p;
  switch (kind) {
    case content::Pose::Standing:
    case content::Pose::Walking:
      p.set(ShoulderL, {0.0f, 0.0f, -7.0f}).set(ShoulderR, {0.0f, 0.0f, 7.0f});
      p.set(ElbowL, {-8.0f, 0.0f, 0.0f}).set(ElbowR, {-8.0f, 0.0f, 0.0f});
      break;
    case content::Pose::Sitting:
      // Thighs along the seat, shins down, hands resting on the knees.
      p.hips = {0.0f, 0.52f, -0.04f};
      p.set(Spine, {4.0f, 0.0f, 0.0f});
      p.set(HipL, {-90.0f, 0.0f, 0.0f}).set(HipR, {-90.0f, 0.0f, 0.0f});
      // Turns add up down the chain, so 90 at the knee cancels the thigh's -90 and leaves the shin
      // vertical.
      p.set(KneeL, {90.0f, 0.0f, 0.0f}).set(KneeR, {90.0f, 0.0f, 0.0f});
      p.set(ShoulderL, {-28.0f, 0.0f, -6.0f}).set(ShoulderR, {-28.0f, 0.0f, 6.0f});
      p.set(ElbowL, {-52.0f, 0.0f, 0.0f}).set(ElbowR, {-52.0f, 0.0f, 0.0f});
      break;
    case content::Pose::Sleeping:
      // On the back, head towards -z, arms loose at the sides.
      p.hips = {0.0f, 0.12f, 0.12f};
      // Turning the hips alone lays the whole body down, since the other joints all hang below
      // them.
      p.set(Hips, {-90.0f, 0.0f, 0.0f});
      p.set(ShoulderL, {0.0f, 0.0f, -12.0f}).set(ShoulderR, {0.0f, 0.0f, 12.0f});
      p.set(Head, {-6.0f, 18.0f, 0.0f});
      p.set(KneeL, {6.0f, 0.0f, 0.0f}).set(HipR, {-4.0f, 0.0f, 3.0f});
      break;
  }
  return p;
}

SkinBox skin_box(content::Pose kind) {
  switch (kind) {
    case content::Pose::Sitting:
      return {{0.0f, 0.96f, 0.1f}, {0.62f, 1.0f, 0.66f}};
    case content::Pose::Sleeping:
      return {{0.0f, 0.15f, 0.1f}, {0.64f, 0.32f, 1.92f}};
    case content::Pose::Standing:
    case content::Pose::Walking:
      break;
  }
  return {{0.0f, 1.2f, 0.0f}, {0.62f, 1.36f, 0.4f}};
}

engine::Vec3 marker_point(content::Pose kind) {
  switch (kind) {
    case content::Pose::Sitting:
      return {0.0f, 1.75f, 0.04f};
    case content::Pose::Sleeping:
      return {0.0f, 0.7f, -0.45f};
    case content::Pose::Standing:
    case content::Pose::Walking:
      break;
  }
  return {0.0f, 2.15f, 0.0f};
}

}  // namespace content::rig
