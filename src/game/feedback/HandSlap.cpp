/*
 * Enabling the hand restarts the swing, and each update lowers it over the target on a timed curve
 * until the slap source's play count changes, which calls Land() once. Land() freezes the impact
 * point, so Place() follows the target before the hit and stays at the fixed point after it.
 */
#include "game/feedback/HandSlap.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/world.h"

namespace game {

void HandSlap::on_enable() {
  t_ = 0.0f;
  landed_ = false;
  height_ = raised;
  // Taking the count here keeps an earlier slap from passing for this swing's impact.
  slaps_seen_ = slap ? slap->play_count() : 0;
  Place();
}

void HandSlap::update() {
  t_ += world().time().delta();
  if (!landed_ && slap && slap->play_count() != slaps_seen_) Land();
  if (!landed_) {
    // A wind-up, then faster and faster down: it meets the mosquito with the sound.
    const float k = std::clamp(t_ / std::max(swingSeconds, 0.01f), 0.0f, 1.0f);
    const float wind_up = 0.12f * std::sin(k * 3.14159265f);
    // With the defaults, half way through the height is 0.03 + 0.57 * 0.875 + 0.12, about 0.65,
    // still above raised; at k = 1 it is down to pressed.
    height_ = pressed + (raised - pressed) * (1.0f - k * k * k) + wind_up;
  } else {
    height_ = pressed;
  }
  Place();
}

void HandSlap::Place() {
  const engine::Vec3 base =
      landed_ ? landed_at_ : (target ? target->position() : node().position());
  node().set_position(base + engine::Vec3{0.0f, height_, 0.0f});
  // Palm down, fingers pointing away from the camera.
  engine::Vec3 away{0.0f, 0.0f, 1.0f};
  if (const engine::Camera* camera = world().main_camera()) {
    away = camera->node().forward();
    away.y = 0.0f;
    // A camera looking straight down leaves no horizontal direction, and normalizing a zero vector
    // would give NaN.
    if (glm::length(away) < 1e-4f) away = {0.0f, 0.0f, 1.0f};
  }
  node().set_rotation(engine::look_rotation(engine::Vec3{0.0f, -1.0f, 0.0f}, glm::normalize(away)));
}

void HandSlap::Land() {
  landed_ = true;
  landed_at_ = target ? target->position() : node().position();
  if (splat) {
    splat->set_position(landed_at_);
    splat->set_active(true);
  }
  if (matter) {
    engine::Burst b;
    b.at = landed_at_;
    b.count = 18;
    b.spread = 1.2f;
    b.speed = 0.9f;
    b.color = {0.75f, 0.02f, 0.06f, 1.0f};
    b.color_end = {0.55f, 0.0f, 0.03f, 0.0f};
    b.size = 0.03f;
    b.size_end = 0.015f;
    b.life = 0.5f;
    b.gravity = 4.0f;
    matter->emit(b);
  }
}

}  // namespace game
