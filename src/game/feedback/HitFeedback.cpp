/*
 * Touching a tagged obstacle emits particles at the contact point, plays the zap and sets flash_
 * to 1. From then on update() runs flash_ down to 0 over flashSeconds, drives the edge image from
 * it, and recolours the pips from the hit count of the GameOver component on the same node.
 */
#include "game/feedback/HitFeedback.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/core/GameOver.h"

namespace game {

namespace {
// Compared exactly, so it has to match the tag the obstacle nodes carry letter for letter.
const std::string kObstacleTag = "Obstacls";
constexpr float kEdgeAlpha = 0.75f;
}  // namespace

void HitFeedback::on_trigger_enter(engine::Collider& other) {
  if (other.node().tag() != kObstacleTag) return;
  const engine::Vec3 at = other.closest_point(node().position());
  if (light) {
    engine::Particle flash;
    flash.position = at;
    flash.color = {1.0f, 0.95f, 0.7f, 1.0f};
    flash.color_end = {1.0f, 0.6f, 0.2f, 0.0f};
    flash.size = 0.12f;
    flash.size_end = 0.45f;
    flash.life = 0.16f;
    light->emit(flash);
    engine::Burst sparks;
    sparks.at = at;
    sparks.direction = node().position() - at;
    sparks.count = 22;
    sparks.spread = 1.4f;
    sparks.speed = 1.6f;
    sparks.color = {1.0f, 0.9f, 0.45f, 1.0f};
    sparks.color_end = {1.0f, 0.35f, 0.1f, 0.0f};
    sparks.size = 0.022f;
    sparks.size_end = 0.008f;
    sparks.life = 0.4f;
    sparks.gravity = 3.0f;
    sparks.drag = 1.5f;
    light->emit(sparks);
  }
  if (zapSound) zapSound->play();
  flash_ = 1.0f;
}

void HitFeedback::update() {
  const float dt = world().time().delta();
  flash_ = std::max(0.0f, flash_ - dt / std::max(flashSeconds, 0.01f));
  if (edgeFlash) {
    // Squaring makes the edge fade quickly at first: at a flash_ of 0.5 the alpha is 0.75 * 0.25,
    // about 0.19.
    edgeFlash->color.w = kEdgeAlpha * flash_ * flash_;
    edgeFlash->node().set_active(flash_ > 0.0f);
  }
  const auto* bite = get_component<GameOver>();
  const int hits = bite ? bite->ObstacleHits() : 0;
  // Pips are spent from index 0 upwards; without a GameOver component hits is 0 and they keep
  // pipColor.
  for (std::size_t i = 0; i < lifePips.size(); ++i)
    if (lifePips[i]) lifePips[i]->color = static_cast<int>(i) < hits ? spentPipColor : pipColor;
}

}  // namespace game
