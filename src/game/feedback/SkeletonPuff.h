#pragma once

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// On a human node: when its skeleton is shown in place of the drained body, a puff of dust
// hides the swap and a sound goes with it; after the frame's routines, so in the swap's own frame.
class SkeletonPuff : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> matter;
  engine::Ref<engine::AudioSource> poofSound;

  int puffs() const { return puffs_; }

 protected:
  void start() override;
  void late_update() override;

 private:
  bool SkeletonShown() const;

  engine::Ref<engine::Node> skeleton_;
  bool was_shown_ = false;
  int puffs_ = 0;
};

}  // namespace game
