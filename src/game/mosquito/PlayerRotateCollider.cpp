/*
 * Each drag ends a bite, hides the control hint and passes the pointer motion to the mosquito's
 * movement. A drag made while the flight is held can also start a delayed step that switches
 * steering off and shows the next instruction.
 */
#include "game/mosquito/PlayerRotateCollider.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/input.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/mosquito/MosquitoMovement.h"

namespace game {

namespace {

MosquitoMovement* Mosquito() {
  return AllObjectInstance::instance->player->get_component<MosquitoMovement>();
}

}  // namespace

void PlayerRotateCollider::on_drag() {
  auto& hub = *AllObjectInstance::instance;
  MosquitoMovement* movement = Mosquito();

  // Clearing isShow keeps later drags from starting a second wait.
  if (movement && movement->instructionSpeeed == 0 && isShow) {
    start_routine(WaitToInstruction());
    isShow = false;
  }
  // A drag lifts the mosquito off the skin.
  if (GameOver::isBiting) GameOver::isBiting = false;
  hub.Control_Instruction->set_active(false);

  if (movement && hub.DragCollider->enabled())
    movement->RotationMosquito(world().input().motion_x(), world().input().motion_y());
}

engine::Routine PlayerRotateCollider::WaitToInstruction() {
  co_await engine::wait_seconds(2.0f);
  // The flight may have been released during the two seconds, so it is held again before the
  // instruction appears.
  if (MosquitoMovement* movement = Mosquito(); movement && movement->instructionSpeeed == 1)
    movement->instructionSpeeed = 0;
  auto& hub = *AllObjectInstance::instance;
  hub.DragCollider->set_enabled(false);
  hub.target_instru->set_active(true);
}

}  // namespace game
