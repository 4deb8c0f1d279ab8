#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/effects/particles.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace game {

// On the result panel: how the panel comes in. The panel is shown, and the level decided, as the
// game's rules say; only what the player sees waits. A won level first celebrates (a burst of
// confetti at the mosquito, coins flying into the coin counter, each one counted and heard),
// then the card drops in with a bounce; a lost level's card drops in at once.
class ResultEntrance : public engine::Component {
 public:
  engine::Ref<engine::UiRect> card;  // what drops in
  engine::Ref<engine::Image> dim;    // the backdrop, faded in with the card
  engine::Ref<engine::ParticleSystem> confetti;
  engine::Ref<engine::ParticleSystem> sparkle;  // added light: the burst's flash
  engine::Ref<engine::Node> mosquito;
  std::vector<engine::Ref<engine::UiRect>> coins;
  engine::Ref<engine::UiRect> coinCounter;
  engine::Ref<engine::UiRect> coinTarget;  // where the coins fly to: the counter's coin
  engine::Ref<engine::Text> coinCount;
  engine::Ref<engine::AudioSource> coinSound;
  int reward = 15;  // coins a win pays, counted up as the coins arrive
  float celebrateSeconds = 0.7f;
  float dropSeconds = 0.45f;
  float coinSeconds = 0.45f;  // one coin's flight
  float coinStagger = 0.05f;
  float dropFrom = -900.0f;  // reference units above its place

  // Seconds since the panel was shown, and whether the card has landed.
  float elapsed() const { return t_; }
  bool landed() const { return t_ >= hold_ + dropSeconds; }
  int coinsArrived() const { return arrived_; }

 protected:
  void awake() override;
  void on_enable() override;
  void update() override;

 private:
  void Pose();

  engine::Vec2 card_rest_{0.0f};
  float dim_alpha_ = 0.0f;
  float t_ = 0.0f;
  float hold_ = 0.0f;
  bool won_ = false;
  int arrived_ = 0;
  int balance_ = 0;
  int shown_count_ = -1;
  std::vector<engine::Vec2> coin_from_;
};

}  // namespace game
