#pragma once

#include "engine/ui/button.h"
#include "engine/store/prefs.h"
#include "engine/base/ref.h"
#include "engine/ui/sprite.h"

namespace game {

// The vibration button shared by the menu and the settings panel. The stored key is 0 (vibration
// on, sprite off) or 1 (no vibration, sprite on); any other value is left alone.
void ShowVibrationPicture(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button,
                          const engine::Sprite& off, const engine::Sprite& on);
void ToggleVibration(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button, const engine::Sprite& off,
                     const engine::Sprite& on);

}  // namespace game
