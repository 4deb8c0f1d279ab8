#pragma once

#include "engine/audio/audio_source.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace game {

// On the mosquito: the wing hum's loudness follows the flight. It grows with the speed the
// mosquito really makes, ducks under the suck sound while it bites, dies away with a dead
// mosquito and is silent while the game is paused; always scaled by the player's volume.
class BuzzVoice : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> buzz;
  float hoverLevel = 0.55f;  // share of full loudness when hovering in place
  float bitingLevel = 0.22f;
  float fullSpeed = 4.0f;  // world units per second that hum at full loudness

  float level() const { return level_; }

 protected:
  void start() override;
  void update() override;

 private:
  engine::Vec3 last_{0.0f};
  float level_ = 0.0f;
};

}  // namespace game
