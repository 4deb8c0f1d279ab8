/*
 * Enabling the panel takes a snapshot of the outcome, restarts the clock and, for a win, fires the
 * particles and lays out the coins. Pose() then works out the card, backdrop, coins and counter
 * from the clock, once on enabling and again in each update. It relies on awake() having stored
 * the card's resting position and the backdrop's alpha, since it overwrites both. A loss has no
 * hold time and leaves Pose() before the coin part.
 */
#include "game/feedback/ResultEntrance.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"

namespace game {

namespace {

// Overshoots and settles, as a dropped card bounces: 0 at 0, 1 at 1.
float bounce_in(float k) {
  k = std::clamp(k, 0.0f, 1.0f);
  const float c = 1.7f;
  const float u = k - 1.0f;
  // Half way, u is -0.5 and the result is 1 - 0.3375 + 0.425 = 1.0875. With the default dropFrom
  // of -900 the card is then about 79 units past its place, before it settles back.
  return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}

}  // namespace

void ResultEntrance::awake() {
  if (card) card_rest_ = card->position;
  if (dim) dim_alpha_ = dim->color.w;
}

void ResultEntrance::on_enable() {
  t_ = 0.0f;
  arrived_ = 0;
  // Differs from a count of 0, so the first Pose() of a win with coins writes the label even when
  // it still holds text from an earlier showing.
  shown_count_ = -1;
  won_ = GameOver::isLevelFinish;
  hold_ = won_ ? celebrateSeconds : 0.0f;
  // The screen has paid the win as it opened; the counter counts up to that.
  balance_ = world().prefs().get_int(PPS::TotalRewardCoin) - (won_ ? reward : 0);
  coin_from_.clear();
  for (std::size_t i = 0; i < coins.size(); ++i) {
    const float a = static_cast<float>(i) * 2.39996f;  // spread round the middle
    const float r = 40.0f + 12.0f * static_cast<float>(i);
    // An entry is pushed even for an empty coin slot, which keeps coin_from_ aligned with coins by
    // index.
    coin_from_.push_back({std::cos(a) * r, std::sin(a) * r * 0.6f});
    if (coins[i]) coins[i]->node().set_active(won_);
  }
  if (coinCounter) coinCounter->node().set_active(won_);
  if (won_ && confetti && mosquito) {
    const engine::Vec4 colours[] = {{1.0f, 0.84f, 0.2f, 1.0f},
                                    {0.3f, 0.8f, 1.0f, 1.0f},
                                    {1.0f, 0.35f, 0.55f, 1.0f},
                                    {0.45f, 0.95f, 0.4f, 1.0f}};
    for (const engine::Vec4& c : colours) {
      engine::Burst b;
      b.at = mosquito->position() + engine::Vec3{0.0f, 0.05f, 0.0f};
      b.count = 16;
      b.spread = 1.1f;
      b.speed = 1.8f;
      b.color = c;
      b.color_end = {c.x, c.y, c.z, 0.0f};
      b.size = 0.06f;
      b.size_end = 0.045f;
      b.life = 1.2f;
      b.gravity = 1.8f;
      b.drag = 1.4f;
      confetti->emit(b);
    }
  }
  if (won_ && sparkle && mosquito) {
    engine::Particle flash;
    flash.position = mosquito->position();
    flash.color = {1.0f, 0.95f, 0.6f, 0.9f};
    flash.color_end = {1.0f, 0.8f, 0.3f, 0.0f};
    flash.size = 0.1f;
    flash.size_end = 0.9f;
    flash.life = 0.35f;
    sparkle->emit(flash);
  }
  // Without this the card and backdrop would stand where they were last left until the next
  // update.
  Pose();
}

void ResultEntrance::update() {
  t_ += world().time().delta();
  Pose();
}

void ResultEntrance::Pose() {
  // k is negative during the celebration, which holds the card at its start. With the defaults a
  // win reaches k = 0.5 at 0.7 + 0.225 = 0.925 seconds. If the hold and drop times are both 0, the
  // card is in place at once.
  const float k = hold_ + dropSeconds > 0.0f ? (t_ - hold_) / std::max(dropSeconds, 0.01f) : 1.0f;
  const float drop = k <= 0.0f ? 0.0f : bounce_in(k);
  if (card) card->position = {card_rest_.x, card_rest_.y + dropFrom * (1.0f - drop)};
  if (dim) dim->color.w = dim_alpha_ * std::clamp(k, 0.0f, 1.0f);

  if (!won_) return;
  // Each coin flies in an arc from round the middle of the screen to the counter.
  const engine::UiRect* target = coinTarget ? coinTarget.get() : coinCounter.get();
  const engine::Vec2 to = target ? target->rect().centre() : engine::Vec2{0.0f};
  int arrived = 0;
  for (std::size_t i = 0; i < coins.size(); ++i) {
    if (!coins[i]) continue;
    // With the defaults coin 0 flies from 0.08 to 0.53 seconds and coin 4 from 0.28 to 0.73.
    const float start = 0.08f + coinStagger * static_cast<float>(i);
    const float c = (t_ - start) / std::max(coinSeconds, 0.01f);
    if (c >= 1.0f) {
      ++arrived;
      coins[i]->node().set_active(false);
      continue;
    }
    engine::UiRect& coin = *coins[i];
    const engine::Node* parent = coin.node().parent();
    const auto* frame = parent ? parent->get_component<engine::UiRect>() : nullptr;
    const engine::Vec2 centre = frame ? frame->rect().centre() : engine::Vec2{0.0f};
    const engine::Vec2 from = centre + coin_from_[i];
    const float e = std::clamp(c, 0.0f, 1.0f);
    const float eased = e * e * (3.0f - 2.0f * e);
    engine::Vec2 at = from + (to - from) * eased;
    // The sine is 0 at both ends, so the arc bends the path by up to 60 units without moving its
    // start or finish.
    at.y -= 60.0f * std::sin(e * 3.14159265f);
    coin.position = at - centre;
  }
  // Coins that land in the same frame share one sound.
  if (arrived != arrived_) {
    if (coinSound) coinSound->play();
    arrived_ = arrived;
  }
  if (coinCount) {
    const int n = static_cast<int>(coins.size());
    // Multiplying before dividing keeps the last total exact: with 10 coins and a reward of 15, 3
    // arrivals show 4 and all 10 show 15. With no coins the full reward shows at once.
    const int counted = n > 0 ? reward * arrived_ / n : reward;
    // Written only when it changes: a label's text is a string made anew.
    if (counted != shown_count_ || coinCount->text.empty()) {
      shown_count_ = counted;
      coinCount->text = std::to_string(balance_ + counted);
    }
  }
  if (coinCounter) coinCounter->node().set_active(t_ < hold_ + dropSeconds + 0.3f);
}

}  // namespace game
