#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace game {

// On the mosquito, beside the bite logic: an obstacle hit flashes and throws sparks where the
// mosquito met it, zaps, and flashes the screen's edge red. The life pips by the blood bar show
// the hits the bite logic counts: one greys per hit, so the second, fatal one is never a surprise.
class HitFeedback : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> light;  // sparks and the flash
  engine::Ref<engine::AudioSource> zapSound;
  engine::Ref<engine::Image> edgeFlash;  // full-screen red edge; its alpha is driven here
  std::vector<engine::Ref<engine::Image>> lifePips;
  engine::Vec4 pipColor{0.95f, 0.2f, 0.25f, 1.0f};
  engine::Vec4 spentPipColor{0.62f, 0.62f, 0.66f, 1.0f};
  float flashSeconds = 0.45f;

  float flash() const { return flash_; }

 protected:
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;

 private:
  float flash_ = 0.0f;
};

}  // namespace game
