#pragma once

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/feedback/FeedbackKit.h"

namespace game {

class HumanFace;

// On the mosquito, beside the bite logic: shows and sounds the bite from the bite logic's own
// state, every frame. While it sucks the proboscis reaches into the skin, drops run from the skin
// to the mouth in gulps with the suck sound's beat (a light haptic tick on each gulp), and the
// bitten human winces; the abdomen swells and reddens with the blood bar at all times. Landing on
// the skin and lifting off each give a puff and a sound of their own.
class BiteFeedback : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> matter;  // drops and puffs
  engine::Ref<engine::AudioSource> suckSound;  // looping
  engine::Ref<engine::AudioSource> landSound;
  engine::Ref<engine::AudioSource> liftOffSound;

  // Seconds between gulps; the suck sound gulps twice a second.
  float gulpSeconds = 0.5f;

  bool sucking() const { return sucking_; }
  // 0 folded away, 1 reaching in.
  float reach() const { return reach_; }
  // Share of the blood bar filled, as the abdomen shows it.
  float fill() const { return fill_; }
  int gulps() const { return gulps_; }

 protected:
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_disable() override;

 private:
  // The parts of the skin being shown; found again when the shown skin changes.
  void FindParts();
  void Puff(const engine::Vec3& at);
  void Gulp();
  void SetFace(bool bitten);

  engine::Ref<engine::Node> model_;
  engine::Ref<engine::Node> proboscis_;
  engine::Ref<engine::Node> abdomen_;
  engine::Vec3 proboscis_rest_{1.0f};
  engine::Vec3 abdomen_rest_{1.0f};
  MeshTint abdomen_tint_;
  engine::Ref<engine::Collider> skin_;
  engine::Ref<HumanFace> face_;
  bool sucking_ = false;
  float reach_ = 0.0f;
  float fill_ = 0.0f;
  float beat_ = 0.0f;
  int gulps_ = 0;
};

}  // namespace game
