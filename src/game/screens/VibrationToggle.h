#pragma once

#include "engine/base/ref.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace engine {
class World;
}

namespace game {

// The vibration button shared by the menu and the settings panel. The stored key is 0 (vibration
// on, sprite off) or 1 (no vibration, sprite on); any other value is left alone.
void ShowVibrationPicture(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button,
                          const engine::Sprite& off, const engine::Sprite& on);
void ToggleVibration(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button,
                     const engine::Sprite& off, const engine::Sprite& on);
// Every live control that shows the setting (menu and settings panel) shows the stored value again;
// called after a toggle so none of them goes stale.
void RefreshVibrationPictures(engine::World& world);

}  // namespace game
