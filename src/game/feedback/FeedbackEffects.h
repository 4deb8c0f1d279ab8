#pragma once

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/scene/component.h"

namespace game {

// The scene's shared effect pools and effect sounds, for the feedback of things the scene builds
// many of (each human's puff); set each time it becomes active, as the hub's instance is.
class FeedbackEffects : public engine::Component {
 public:
  static engine::Ref<FeedbackEffects> instance;

  engine::Ref<engine::ParticleSystem> matter;  // covering: drops, puffs, confetti
  engine::Ref<engine::ParticleSystem> light;   // added: sparks, flashes
  engine::Ref<engine::AudioSource> suckSound;
  engine::Ref<engine::AudioSource> landSound;
  engine::Ref<engine::AudioSource> liftOffSound;
  engine::Ref<engine::AudioSource> zapSound;
  engine::Ref<engine::AudioSource> poofSound;
  engine::Ref<engine::AudioSource> coinSound;

 protected:
  void on_enable() override { instance = this; }
};

}  // namespace game
