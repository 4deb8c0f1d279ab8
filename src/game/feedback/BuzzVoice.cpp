/*
 * Each update turns the distance moved since the last frame into a target loudness, eases level_
 * towards it and writes the result, scaled by the master volume, to the audio source. start()
 * seeds last_ so the first frame measures no jump from the origin.
 */
#include "game/feedback/BuzzVoice.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/core/GameOver.h"
#include "game/feedback/FeedbackKit.h"
#include "game/mosquito/MosquitoMovement.h"

namespace game {

namespace {
constexpr float kRate = 6.0f;  // per second, how fast the level follows
}

void BuzzVoice::start() { last_ = node().position(); }

void BuzzVoice::update() {
  const float dt = world().time().delta();
  const engine::Vec3 here = node().position();
  float target = 0.0f;
  if (dt > 0.0f) {
    const float speed = glm::length(here - last_) / dt;
    const auto* movement = get_component<MosquitoMovement>();
    const bool flying = movement && movement->enabled();
    if (!flying || GameOver::isGameOver)
      target = 0.0f;
    else if (GameOver::isBiting)
      target = bitingLevel;
    else
      target =
          hoverLevel + (1.0f - hoverLevel) * engine::clamp01(speed / std::max(fullSpeed, 0.01f));
    // The cap stops a long frame from overshooting: at a dt of 0.5 the factor would be 3.
    level_ += (target - level_) * std::min(1.0f, kRate * dt);
  }
  last_ = here;
  if (buzz) buzz->set_volume(dt > 0.0f ? level_ * MasterVolume(world()) : 0.0f);
}

}  // namespace game
