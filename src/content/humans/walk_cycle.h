#pragma once

#include <string>

#include "engine/animation/clip_player.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace content {

// Plays a walking human's stride while its walk moves it and a resting clip while it waits at
// an end. It lets go for good once another clip takes over (the fall, the smash).
class WalkCycle : public engine::Component {
 public:
  std::string walk_clip = "Walk";
  std::string rest_clip;

 protected:
  void start() override;
  void late_update() override;

 private:
  engine::Ref<engine::ClipPlayer> player_;
  // Longer than any gap between two physics steps.
  static constexpr float kStillSeconds = 0.1f;

  engine::Vec3 last_{0.0f};
  float still_for_ = 0.0f;
  bool done_ = false;
};

}  // namespace content
