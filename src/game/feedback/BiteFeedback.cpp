#include "game/feedback/BiteFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/feedback/HumanFace.h"
#include "game/mosquito/MosquitoProperty.h"

namespace game {

namespace {

const std::string kSkinTag = "skin";
constexpr float kReachRate = 7.0f;     // per second, towards reaching in or folding away
constexpr float kReachLength = 1.9f;   // the proboscis's length in the skin, times its rest
constexpr float kSwell = 0.75f;        // the full abdomen's growth, across
constexpr float kSwellLong = 0.35f;    // and along
constexpr float kRedden = 0.9f;        // how far the full abdomen turns to blood red
constexpr float kDropSeconds = 0.28f;  // a drop's run from the skin to the mouth
constexpr int kDropsPerGulp = 3;
constexpr float kArcSeconds = 0.34f;  // a drop's arc over the head into the abdomen
constexpr float kArcGravity = 4.0f;   // bends it about 6 cm above the straight way

float ease(float from, float to, float rate, float dt) {
  return from + (to - from) * std::min(1.0f, rate * dt);
}

}  // namespace

void BiteFeedback::FindParts() {
  engine::Node* shown = nullptr;
  if (auto* hub = AllObjectInstance::instance.get(); hub && hub->mosquito_property)
    for (const auto& model : hub->mosquito_property->FlyModel)
      if (model && model->active_self()) shown = model.get();
  if (!shown) shown = &node();
  if (model_.get() == shown) return;
  model_ = shown;
  proboscis_ = shown->find_descendant("Proboscis");
  abdomen_ = shown->find_descendant("Abdomen");
  if (proboscis_) proboscis_rest_ = proboscis_->local_scale();
  if (abdomen_) {
    abdomen_rest_ = abdomen_->local_scale();
    abdomen_tint_.capture(*abdomen_);
  }
}

void BiteFeedback::on_trigger_enter(engine::Collider& other) {
  if (other.node().tag() != kSkinTag) return;
  skin_ = other;
  engine::Node* human = other.node().parent();
  SetFace(false);
  face_ = human ? human->get_component<HumanFace>() : nullptr;
}

void BiteFeedback::SetFace(bool bitten) {
  if (face_) face_->bitten = bitten;
}

void BiteFeedback::Puff(const engine::Vec3& at) {
  if (!matter) return;
  engine::Burst b;
  b.at = at;
  b.count = 10;
  b.spread = 2.0f;
  b.speed = 0.28f;
  b.place_jitter = 0.02f;
  b.color = {1.0f, 1.0f, 1.0f, 0.7f};
  b.color_end = {1.0f, 1.0f, 1.0f, 0.0f};
  b.size = 0.03f;
  b.size_end = 0.08f;
  b.life = 0.4f;
  b.drag = 4.0f;
  matter->emit(b);
}

void BiteFeedback::Gulp() {
  ++gulps_;
  HapticTick(world());
  if (!matter || !proboscis_) return;
  const engine::Vec3 mouth = proboscis_->position();
  const engine::Vec3 tip = proboscis_->transform_point({0.0f, 0.0f, 1.0f});
  // Blood runs up the proboscis and on over the back into the abdomen, where the camera behind
  // the mosquito sees it go: one pulse of drops, one behind the other, for each gulp.
  const engine::Vec3 up = model_ ? model_->up() * 0.035f : engine::Vec3{0.0f, 0.035f, 0.0f};
  const engine::Vec3 belly = abdomen_ ? abdomen_->transform_point({0.0f, 0.0f, -0.07f}) : mouth;
  // Up the proboscis into the mouth, each drop behind the one before.
  for (int i = 0; i < kDropsPerGulp; ++i) {
    engine::Particle p;
    p.position = tip + (tip - mouth) * (static_cast<float>(i) * 0.18f);
    p.velocity = (mouth - p.position) / (kDropSeconds * 0.4f);
    p.color = {0.9f, 0.06f, 0.1f, 1.0f};
    p.color_end = {0.65f, 0.0f, 0.05f, 0.9f};
    p.size = 0.012f;
    p.size_end = 0.009f;
    p.life = kDropSeconds * 0.4f;
    matter->emit(p);
  }
  // And in an arc over the head into the abdomen, falling in from above as it swells.
  const engine::Vec3 from = mouth + up * 0.6f;
  const engine::Vec3 to = belly + up * 0.5f;
  for (int i = 0; i < kDropsPerGulp; ++i) {
    engine::Particle p;
    const float t = kArcSeconds * (1.0f - 0.12f * static_cast<float>(i));
    p.position = from;
    p.gravity = kArcGravity;
    p.velocity = (to - from) / t + engine::Vec3{0.0f, 0.5f * kArcGravity * t, 0.0f};
    p.color = {0.95f, 0.08f, 0.12f, 1.0f};
    p.color_end = {0.7f, 0.0f, 0.05f, 0.8f};
    p.size = 0.022f - 0.003f * static_cast<float>(i);
    p.size_end = p.size * 0.8f;
    p.life = t;
    matter->emit(p);
  }
}

void BiteFeedback::update() {
  FindParts();
  const float dt = world().time().delta();
  auto* hub = AllObjectInstance::instance.get();

  // Sucking is what the bite logic does on a biting frame: biting, and neither dying nor won.
  const bool now = GameOver::isBiting && !GameOver::isGameOver && !GameOver::isLevelFinish && skin_;
  if (now != sucking_) {
    sucking_ = now;
    Puff(node().position());
    if (now) {
      if (landSound) landSound->play();
      if (suckSound) suckSound->play();
      beat_ = 0.0f;
      Gulp();
    } else {
      if (liftOffSound && !GameOver::isGameOver && !GameOver::isLevelFinish) liftOffSound->play();
      if (suckSound) suckSound->stop();
    }
    SetFace(now);
  }
  // A paused game holds its sounds' loops silent along with everything else.
  if (suckSound && suckSound->playing())
    suckSound->set_volume(world().time().paused() ? 0.0f : MasterVolume(world()));

  if (sucking_ && dt > 0.0f) {
    beat_ += dt;
    if (beat_ >= gulpSeconds) {
      beat_ -= gulpSeconds;
      Gulp();
    }
  }

  reach_ = ease(reach_, sucking_ ? 1.0f : 0.0f, kReachRate, dt);
  if (proboscis_)
    proboscis_->set_local_scale({proboscis_rest_.x, proboscis_rest_.y,
                                 proboscis_rest_.z * (1.0f + (kReachLength - 1.0f) * reach_)});

  if (hub && hub->BloodBar) {
    const float range = hub->BloodBar->max - hub->BloodBar->min;
    fill_ = range > 0.0f ? engine::clamp01((hub->BloodBar->value() - hub->BloodBar->min) / range)
                         : 0.0f;
  }
  if (abdomen_) {
    // Each gulp swells it a little past the bar's share, then it settles: it visibly drinks.
    const float gulp =
        sucking_ ? 0.06f * std::max(0.0f, 1.0f - beat_ / (gulpSeconds * 0.6f)) : 0.0f;
    const float across = 1.0f + kSwell * fill_ + gulp;
    abdomen_->set_local_scale({abdomen_rest_.x * across, abdomen_rest_.y * across,
                               abdomen_rest_.z * (1.0f + kSwellLong * fill_ + gulp * 0.5f)});
    abdomen_tint_.apply(kBloodRed, kRedden * fill_);
  }
}

void BiteFeedback::on_disable() {
  SetFace(false);
  if (suckSound) suckSound->stop();
}

}  // namespace game
