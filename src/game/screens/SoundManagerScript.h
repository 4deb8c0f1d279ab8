#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace game {

// Applies the stored volume to the listed audio sources; a stored 0 counts as unset (full volume).
class SoundManagerScript : public engine::Component {
 public:
  // The sound manager that most recently became active; never cleared.
  static engine::Ref<SoundManagerScript> instance;

  std::vector<engine::Ref<engine::AudioSource>> audioObject;

  void SetSoundValue(float value);

 protected:
  void on_enable() override;
};

}  // namespace game
