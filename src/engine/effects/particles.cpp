/*
 * Spawns particles, moves and ages them by the frame's time, and drops those past their life. A
 * burst becomes single particles that pass one by one through emit(const Particle&), which
 * enforces the capacity. New particles go to the back and removals keep the order, so the front is
 * the oldest emitted.
 */
#include "engine/effects/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"

namespace engine {

Vec4 Particle::current_color() const {
  return glm::mix(color, color_end, std::clamp(progress(), 0.0f, 1.0f));
}

float Particle::current_size() const {
  return size + (size_end - size) * std::clamp(progress(), 0.0f, 1.0f);
}

void ParticleSystem::emit(const Particle& particle) {
  // With no capacity the erase below would run on an empty vector.
  if (capacity == 0) return;
  // Room for all at the first emit, so no steady frame of an effect allocates.
  if (particles_.capacity() < capacity) particles_.reserve(capacity);
  if (particles_.size() >= capacity) particles_.erase(particles_.begin());
  particles_.push_back(particle);
}

void ParticleSystem::emit(const Burst& b) {
  Random& random = random_;
  const float len = glm::length(b.direction);
  const Vec3 dir = len > 1e-6f ? b.direction / len : kUp;
  for (int i = 0; i < b.count; ++i) {
    // A direction inside the cone: the axis bent by a random point of the unit sphere.
    Vec3 d = dir + random.inside_unit_sphere() * b.spread;
    // With spread 1 or more the random point can cancel the axis, and a zero vector has no
    // direction to normalize.
    if (glm::length(d) < 1e-4f) d = dir;
    d = glm::normalize(d);
    Particle p;
    p.position = b.at + random.inside_unit_sphere() * b.place_jitter;
    p.velocity = d * b.speed * (1.0f + b.speed_jitter * random.range(-1.0f, 1.0f));
    p.color = b.color;
    p.color_end = b.color_end;
    p.size = b.size;
    p.size_end = b.size_end;
    p.life = std::max(0.01f, b.life * (1.0f + b.life_jitter * random.range(-1.0f, 1.0f)));
    p.gravity = b.gravity;
    p.drag = b.drag;
    emit(p);
  }
}

void ParticleSystem::advance(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    // Drag 2 at dt 0.1 keeps 0.8 of the velocity; the floor at 0 stops a long step from reversing
    // it.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::update() { advance(world().time().delta()); }

}  // namespace engine
