/*
 * Fills the bar by 0.15 a second of game time whatever is loading, so the game scene opens after
 * about 6.7 seconds.
 */
#include "game/screens/MainScreenScript.h"

#include "engine/scene/world.h"
#include "game/core/scene_names.h"

namespace game {

void MainScreenScript::start() { Img_Fill->set_fill_amount(0.0f); }

void MainScreenScript::update() {
  Img_Fill->set_fill_amount(Img_Fill->fill_amount + 0.15f * world().time().delta());
  if (Img_Fill->fill_amount >= 1.0f) world().load_scene(kGameScene);
}

}  // namespace game
