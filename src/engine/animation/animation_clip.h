#pragma once

// A named animation: keyframed tracks on nodes of a subtree, addressed by a path of child names
// from the animated root ("" is the root itself, "Hips/Spine" a grandchild).

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class Node;

enum class WrapMode { Loop, Once };

struct Keyframe {
  float time = 0.0f;
  Vec3 value{0.0f};
};

struct QuatKeyframe {
  float time = 0.0f;
  Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

// Rotation keys are Euler degrees (blended linearly per angle, as clips made in code are), and
// Orientation keys are quaternions, slerped (as model files carry them).
enum class Channel { Position, Rotation, Scale, Orientation };

struct Track {
  std::string path;
  Channel channel = Channel::Rotation;
  std::vector<Keyframe> keys;             // by time; every channel but Orientation
  std::vector<QuatKeyframe> quat_keys{};  // by time; Orientation
  // Each key holds until the next instead of blending towards it.
  bool step = false;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  WrapMode wrap = WrapMode::Loop;
  std::vector<Track> tracks;

  // Poses root's subtree at time t (already wrapped into [0, length]); tracks whose path does not
  // resolve are skipped.
  void sample(Node& root, float t) const;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
