/*
 * Picks a clip from boolean parameters, advances its time and poses the node's subtree with it.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

void Animator::set_bool(std::string_view parameter, bool value) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end())
    parameters_.emplace(std::string(parameter), value);
  else
    it->second = value;
}

bool Animator::get_bool(std::string_view parameter) const {
  auto it = parameters_.find(parameter);
  // A parameter that was never set reads as false.
  return it != parameters_.end() && it->second;
}

const AnimationClip* Animator::current_clip() const { return playing_.get(); }

void Animator::animate() {
  if (!active_and_enabled()) return;
  ClipRef target = default_clip;
  // The first matching rule wins, so their order is their priority.
  for (const Rule& rule : rules)
    if (rule.clip && get_bool(rule.parameter)) {
      target = rule.clip;
      break;
    }
  if (target != playing_) {
    // A new state shows its first pose this frame and advances from the next.
    playing_ = std::move(target);
    time_ = 0.0f;
  } else if (playing_) {
    time_ += world().time().delta() * speed;
    const float length = playing_->length;
    if (playing_->wrap == WrapMode::Loop) {
      time_ = length > 0.0f ? std::fmod(time_, length) : 0.0f;
      // fmod keeps the sign, so with a negative speed and a length of 2, -0.25 becomes 1.75.
      if (time_ < 0.0f) time_ += length;
    } else {
      // A clip played once holds its end pose; the max keeps the clamp's upper bound from falling
      // below 0.
      time_ = std::clamp(time_, 0.0f, std::max(length, 0.0f));
    }
  }
  if (playing_) playing_->sample(node(), time_);
}

}  // namespace engine
