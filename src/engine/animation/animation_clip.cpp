/*
 * Poses a subtree by writing each track's value at one time to the node its path names. sample()
 * picks the key list by channel and resolves the node. bracket() then finds the keys around the
 * time, and the evaluate functions blend them.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

namespace {

Node* resolve(Node& root, std::string_view path) {
  // An empty path skips the loop and gives root; a null from find_child() ends the walk.
  Node* n = &root;
  while (n && !path.empty()) {
    const std::size_t slash = path.find('/');
    n = n->find_child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return n;
}

// The keys either side of t and how far t is from the first towards the second (0 for a step);
// before the first and after the last key the end values hold.
template <class Key>
struct Span {
  const Key* from;
  const Key* to;
  float f;
};

// Needs at least one key, sorted by time for the binary search.
template <class Key>
Span<Key> bracket(const std::vector<Key>& keys, float t, bool step) {
  if (t <= keys.front().time) return {&keys.front(), &keys.front(), 0.0f};
  if (t >= keys.back().time) return {&keys.back(), &keys.back(), 0.0f};
  // The end checks leave t strictly between the first and last key, so `to` is neither begin() nor
  // end(). With keys at 0, 1 and 3, t = 1.5 gives from 1, to 3 and f = 0.5 / 2 = 0.25.
  auto to = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Key& k) { return v < k.time; });
  auto from = to - 1;
  const float span = to->time - from->time;
  const float f = step ? 0.0f : span > 0.0f ? (t - from->time) / span : 1.0f;
  return {&*from, &*to, f};
}

Vec3 evaluate(const Track& track, float t) {
  const Span<Keyframe> s = bracket(track.keys, t, track.step);
  return s.from->value + (s.to->value - s.from->value) * s.f;
}

Quat evaluate_orientation(const Track& track, float t) {
  const Span<QuatKeyframe> s = bracket(track.quat_keys, t, track.step);
  return slerp(s.from->value, s.to->value, s.f);
}

}  // namespace

void AnimationClip::sample(Node& root, float t) const {
  for (const Track& track : tracks) {
    const bool orientation = track.channel == Channel::Orientation;
    // bracket() cannot take an empty list, so such a track leaves its node alone.
    if (orientation ? track.quat_keys.empty() : track.keys.empty()) continue;
    Node* target = resolve(root, track.path);
    if (!target) continue;
    if (orientation) {
      target->set_local_rotation(evaluate_orientation(track, t));
      continue;
    }
    const Vec3 v = evaluate(track, t);
    switch (track.channel) {
      case Channel::Position:
        target->set_local_position(v);
        break;
      case Channel::Rotation:
        target->set_local_euler(v);
        break;
      case Channel::Scale:
        target->set_local_scale(v);
        break;
      case Channel::Orientation:
        break;
    }
  }
}

}  // namespace engine
