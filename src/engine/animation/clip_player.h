#pragma once

// Legacy clip player: named clips with a length, a wrap mode and a speed each. play(name) plays
// that clip (from the start unless it is already playing) and stops the others. A Once clip plays
// to its end and holds its last pose; is_playing() is then false. While disabled nothing advances.
// Clips advance by the scaled frame time in the animation pass (after routines, before late
// updates).

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

struct ClipState {
  ClipRef clip;
  WrapMode wrap = WrapMode::Loop;
  float speed = 1.0f;
  float time = 0.0f;
  bool playing = false;
};

class ClipPlayer : public Component {
 public:
  void add_clip(ClipRef clip);
  std::size_t clip_count() const { return states_.size(); }
  // nullptr when no clip has that name.
  ClipState* state(std::string_view name);
  const ClipState* state(std::string_view name) const;
  bool play(std::string_view name);
  void stop();
  bool is_playing() const;
  bool is_playing(std::string_view name) const;
  const ClipState* current() const;

 protected:
  void animate() override;

 private:
  std::vector<ClipState> states_;
  int current_ = -1;
};

}  // namespace engine
