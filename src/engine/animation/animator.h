#pragma once

// State animator: boolean parameters choose the state. The state is the clip of the first rule
// whose parameter is true, else the default clip; a change of state starts the new clip from 0.
// While disabled the pose holds.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

class Animator : public Component {
 public:
  struct Rule {
    std::string parameter;
    ClipRef clip;
  };

  ClipRef default_clip;
  std::vector<Rule> rules;
  float speed = 1.0f;

  void set_bool(std::string_view parameter, bool value);
  bool get_bool(std::string_view parameter) const;
  const AnimationClip* current_clip() const;
  float current_time() const { return time_; }

 protected:
  void animate() override;

 private:
  std::map<std::string, bool, std::less<>> parameters_;
  ClipRef playing_;
  float time_ = 0.0f;
};

}  // namespace engine
