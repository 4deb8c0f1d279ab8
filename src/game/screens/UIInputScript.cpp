/*
 * Turns button presses into actions on the shared AllObjectInstance hub, the preference store or
 * the scene. Panel handlers hand the target node's name to ActivatePanel and leave the switching
 * to the hub. The vibration picture is drawn from the store whenever this component is enabled,
 * and again after a toggle.
 */
#include "game/screens/UIInputScript.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/ui/drag_area.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/scene_names.h"
#include "game/mosquito/CameraFollower.h"
#include "game/mosquito/MosquitoMovement.h"
#include "game/screens/VibrationToggle.h"
#include "game/services/AppInstallationChecker.h"

namespace game {

void UIInputScript::on_enable() {
  ShowVibrationPicture(world().prefs(), btnVibret, sprt_off, sprt_on);
}

void UIInputScript::Tap() {
  AllObjectInstance& hub = *AllObjectInstance::instance;
  hub.player->set_active(true);
  hub.ActivatePanel(hub.game_screen->name());
  hub.cam_follower->set_enabled(true);
}

void UIInputScript::PowerUp() { AllObjectInstance::instance->SpeedUp(); }

void UIInputScript::Skin() {
  AllObjectInstance& hub = *AllObjectInstance::instance;
  hub.ActivatePanel(hub.skin_screen->name());
}

void UIInputScript::Vibretion() {
  ToggleVibration(world().prefs(), btnVibret, sprt_off, sprt_on);
  RefreshVibrationPictures(world());
}

void UIInputScript::InFo() {
  AllObjectInstance& hub = *AllObjectInstance::instance;
  hub.ActivatePanel(hub.info_screen->name());
}

void UIInputScript::Restart() {
  // Put back to 1 before loading, so the level does not depend on whatever scale was in force when
  // the button was pressed.
  world().time().set_time_scale(1.0f);
  world().load_scene(kGameScene);
}

void UIInputScript::close_TargetInstruction() {
  AllObjectInstance& hub = *AllObjectInstance::instance;
  hub.DragCollider->set_enabled(true);
  hub.target_instru->set_active(false);
  // Dragging is back on and the instruction hidden before this lookup, so a player without the
  // component still gets out of the instruction and the lack is only logged.
  if (auto* movement = hub.player->get_component<MosquitoMovement>()) {
    movement->instructionSpeeed = 1;
  } else {
    engine::log_line("close_TargetInstruction: the player has no MosquitoMovement");
  }
}

void UIInputScript::ClickTest() {
  if (AppInstallationChecker::instance) AppInstallationChecker::instance->ShowStaticAds();
}

}  // namespace game
