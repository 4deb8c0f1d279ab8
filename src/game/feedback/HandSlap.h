#pragma once

#include "engine/audio/audio_source.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// On the smash hand: from the moment the hand is shown it rises over the mosquito, palm down,
// and comes down on it; it lands when the slap sounds (the bite logic plays it), leaving a splat
// of blood on the surface the mosquito was on, and stays pressed there.
class HandSlap : public engine::Component {
 public:
  engine::Ref<engine::Node> target;       // the mosquito
  engine::Ref<engine::AudioSource> slap;  // the hub's whack sound; its play is the impact
  engine::Ref<engine::Node> splat;        // a flat splat, placed and shown at the impact
  engine::Ref<engine::ParticleSystem> matter;
  float raised = 0.6f;  // height over the mosquito at the top of the swing
  float pressed = 0.03f;
  float swingSeconds = 0.5f;  // from shown to the slap, as the bite logic times it

  bool landed() const { return landed_; }
  float height() const { return height_; }

 protected:
  void on_enable() override;
  void update() override;

 private:
  void Place();
  void Land();

  float t_ = 0.0f;
  float height_ = 0.0f;
  int slaps_seen_ = 0;
  bool landed_ = false;
  engine::Vec3 landed_at_{0.0f};
};

}  // namespace game
