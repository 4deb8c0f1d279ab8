/*
 * Poses a subtree of nodes for one moment of a clip: each track finds its node by path,
 * interpolates its keys and sets one local channel. Nodes and channels without a usable track keep
 * their values.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

namespace {

// An empty path gives the root. "Hips/Spine" looks up "Hips", then "Spine" below it, and a null
// child ends the walk.
Node* resolve(Node& root, std::string_view path) {
  Node* n = &root;
  while (n && !path.empty()) {
    const std::size_t slash = path.find('/');
    n = n->find_child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return n;
}

// Linear between neighbouring keys; before the first and after the last key the end values hold.
Vec3 evaluate(const std::vector<Keyframe>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The first key later than t. The returns above guarantee a key on both sides: with keys at 1
  // and 3, t = 1.5 gives f = 0.25.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
  return prev->value + (next->value - prev->value) * f;
}

}  // namespace

void AnimationClip::sample(Node& root, float t) const {
  for (const Track& track : tracks) {
    if (track.keys.empty()) continue;
    Node* target = resolve(root, track.path);
    if (!target) continue;
    const Vec3 v = evaluate(track.keys, t);
    switch (track.channel) {
      case Channel::Position:
        target->set_local_position(v);
        break;
      case Channel::Rotation:
        // The angles were blended as plain numbers, so halfway from 350 to 10 is 180, not 0.
        target->set_local_euler(v);
        break;
      case Channel::Scale:
        target->set_local_scale(v);
        break;
    }
  }
}

}  // namespace engine
