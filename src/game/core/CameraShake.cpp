/*
 * Each update offsets a node at random while a timer runs, and otherwise writes back the position
 * saved at activation.
 */
#include "game/core/CameraShake.h"

#include "engine/scene/world.h"

namespace game {

void CameraShake::awake() {
  if (!camTransform) camTransform = &node();
}

void CameraShake::on_enable() { originalPos = camTransform->local_position(); }

void CameraShake::update() {
  if (shakeDuration > 0.0f) {
    // Offsets start from the saved position, so they never accumulate.
    camTransform->set_local_position(originalPos +
                                     world().random().inside_unit_sphere() * shakeAmount);
    shakeDuration -= world().time().delta() * decreaseFactor;
  } else {
    shakeDuration = 0.0f;
    camTransform->set_local_position(originalPos);
  }
}

}  // namespace game
