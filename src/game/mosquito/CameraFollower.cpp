/*
 * Covers a share of the remaining distance to the target on each physics step, so the camera slows
 * as it gets near.
 */
#include "game/mosquito/CameraFollower.h"

#include <algorithm>

#include "engine/base/math.h"
#include "engine/scene/world.h"

namespace game {

void CameraFollower::fixed_update() {
  const float h = world().time().fixed_delta();

  engine::Vec3 heading = Target->forward();
  heading.y = 0.0f;
  // A target pointing straight up or down has no level heading, and normalizing a zero vector
  // would give NaN.
  heading = glm::length(heading) > 0.0f ? glm::normalize(heading) : engine::kForward;

  // Capped at 1 so that a large force or step cannot overshoot: 5 at a 0.02 s step gives 0.1.
  const float c = std::clamp(PositionFolowForce * h, 0.0f, 1.0f);
  const engine::Vec3 own = node().position();
  node().set_position(own + (Target->position() - own) * c);

  node().set_rotation(engine::slerp(node().rotation(), engine::look_rotation(heading, engine::kUp),
                                    RotationFolowForce * h));
}

}  // namespace game
