/*
 * Keeps a list of named clip states and advances at most one of them per animation pass. play()
 * finds an entry by name and records its index in current_; animate() then moves that entry's time
 * and samples its clip onto the node. When a Once clip ends, its playing flag drops but current_
 * stays, so current() still returns the finished clip until stop() or another play().
 */
#include "engine/animation/clip_player.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// fmod keeps the sign of t, so backwards play needs the added length: with length 2, a time of 5
// gives 1 and -0.5 gives 1.5.
float wrap_loop(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  t = std::fmod(t, length);
  return t < 0.0f ? t + length : t;
}
}  // namespace

void ClipPlayer::add_clip(ClipRef clip) {
  if (!clip) return;
  // A clip of a name already known replaces it, keeping that state's place.
  for (ClipState& s : states_)
    if (s.clip->name == clip->name) {
      // The wrap is read before clip is moved from. speed and playing are kept, so replacing the
      // running clip restarts it without stopping it.
      s.wrap = clip->wrap;
      s.clip = std::move(clip);
      s.time = 0.0f;
      return;
    }
  ClipState s;
  s.wrap = clip->wrap;
  s.clip = std::move(clip);
  // Growing the vector may move its elements, so pointers from state() and current() must not be
  // kept across an added clip.
  states_.push_back(std::move(s));
}

ClipState* ClipPlayer::state(std::string_view name) {
  for (ClipState& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}

const ClipState* ClipPlayer::state(std::string_view name) const {
  for (const ClipState& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}

bool ClipPlayer::play(std::string_view name) {
  int index = -1;
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].clip->name == name) index = static_cast<int>(i);
  if (index < 0) {
    log_line("clip player on '" + node().name() + "': no clip named '" + std::string(name) + "'");
    return false;
  }
  for (std::size_t i = 0; i < states_.size(); ++i) {
    ClipState& s = states_[i];
    if (static_cast<int>(i) == index) {
      if (!s.playing) s.time = 0.0f;
      s.playing = true;
    } else {
      s.playing = false;
      s.time = 0.0f;
    }
  }
  current_ = index;
  return true;
}

void ClipPlayer::stop() {
  for (ClipState& s : states_) {
    s.playing = false;
    s.time = 0.0f;
  }
  current_ = -1;
}

bool ClipPlayer::is_playing() const {
  for (const ClipState& s : states_)
    if (s.playing) return true;
  return false;
}

bool ClipPlayer::is_playing(std::string_view name) const {
  const ClipState* s = state(name);
  return s && s->playing;
}

const ClipState* ClipPlayer::current() const {
  return current_ >= 0 && current_ < static_cast<int>(states_.size()) ? &states_[current_]
                                                                      : nullptr;
}

void ClipPlayer::animate() {
  if (current_ < 0 || current_ >= static_cast<int>(states_.size()) || !active_and_enabled()) return;
  ClipState& s = states_[current_];
  if (!s.playing) return;
  const float length = s.clip->length;
  s.time += world().time().delta() * s.speed;
  bool finished = false;
  if (s.wrap == WrapMode::Loop) {
    s.time = wrap_loop(s.time, length);
  } else if (s.time >= length) {
    s.time = length;
    finished = true;
  } else if (s.time < 0.0f) {
    // Played backwards, a Once clip ends at its start.
    s.time = 0.0f;
    finished = true;
  }
  // Sampled before the flag drops, so the frame that ends a clip still applies its exact end pose.
  s.clip->sample(node(), s.time);
  if (finished) s.playing = false;
}

}  // namespace engine
