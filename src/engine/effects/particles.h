#pragma once

// Short-lived points of light and matter in world space (sparks, puffs, drops, confetti), aged on
// game time: a paused game holds them where they are. The renderer draws each as a soft round
// billboard; headless runs keep the same particles, so tests can count and place them.

#include <cstddef>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/scene/component.h"

namespace engine {

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Vec4 color{1.0f};      // at birth
  Vec4 color_end{1.0f};  // at the end of its life; alpha usually 0 so it fades out
  float size = 0.05f;    // diameter at birth, world units
  float size_end = 0.05f;
  float life = 1.0f;  // seconds
  float age = 0.0f;
  float gravity = 0.0f;  // world units per second squared, downwards
  float drag = 0.0f;     // fraction of the speed lost per second

  float progress() const { return life > 0.0f ? age / life : 1.0f; }
  Vec4 current_color() const;
  float current_size() const;
};

// A spray of particles from one point: `count` of them along `direction` within a cone of
// `spread` (0 a line, 1 a half sphere, 2 every direction), at `speed` give or take `speed_jitter`.
struct Burst {
  Vec3 at{0.0f};
  Vec3 direction{0.0f, 1.0f, 0.0f};
  int count = 8;
  float spread = 2.0f;
  float speed = 1.0f;
  float speed_jitter = 0.5f;  // fraction of speed
  float place_jitter = 0.0f;  // radius of the cloud they start in
  Vec4 color{1.0f};
  Vec4 color_end{1.0f, 1.0f, 1.0f, 0.0f};
  float size = 0.05f;
  float size_end = 0.0f;
  float life = 0.5f;
  float life_jitter = 0.3f;  // fraction of life
  float gravity = 0.0f;
  float drag = 0.0f;
};

class ParticleSystem : public Component {
 public:
  // Beyond this many live particles the oldest make room, so no effect grows without bound.
  std::size_t capacity = 512;
  // Added light (sparks, flashes) rather than covering paint (drops, puffs).
  bool additive = false;

  void emit(const Burst& burst);
  void emit(const Particle& particle);
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t live() const { return particles_.size(); }

  // Ages and moves every particle by dt seconds and drops the ones whose life is over.
  void advance(float dt);

 protected:
  void update() override;
  void on_disable() override { clear(); }

 private:
  std::vector<Particle> particles_;
  // A generator of its own: effects must not shift the game's draws, which replays rely on.
  Random random_{7};
};

}  // namespace engine
