/*
 * Keeps the pictures of the vibration buttons in step with one stored preference. A toggle writes
 * the new value and redraws the pressed button, while a refresh reads the store again for the
 * other live buttons, so it belongs after the toggle.
 */
#include "game/screens/VibrationToggle.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/core/PPS.h"
#include "game/screens/SettlingScript.h"
#include "game/screens/UIInputScript.h"

namespace game {

namespace {

void SetPicture(const engine::Ref<engine::Button>& button, const engine::Sprite& sprite) {
  // A button whose node carries no Image keeps its look, and the setting still changes.
  if (auto* image = button->node().get_component<engine::Image>()) image->sprite = sprite;
}

}  // namespace

void ShowVibrationPicture(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button,
                          const engine::Sprite& off, const engine::Sprite& on) {
  const int setting = prefs.get_int(PPS::VibrationSetting);
  if (setting == 0) {
    SetPicture(button, off);
  } else if (setting == 1) {
    SetPicture(button, on);
  }
}

void ToggleVibration(engine::PrefStore& prefs, const engine::Ref<engine::Button>& button,
                     const engine::Sprite& off, const engine::Sprite& on) {
  // Read once, so both branches judge the old value: a stored 0 shows the on sprite and writes 1,
  // and the next press reverses both.
  const int setting = prefs.get_int(PPS::VibrationSetting);
  if (setting == 0) {
    SetPicture(button, on);
    prefs.set_int(PPS::VibrationSetting, 1);
  } else if (setting == 1) {
    SetPicture(button, off);
    prefs.set_int(PPS::VibrationSetting, 0);
  }
  prefs.save();
}

void RefreshVibrationPictures(engine::World& world) {
  engine::PrefStore& prefs = world.prefs();
  for (UIInputScript* menu : world.components_of_type<UIInputScript>())
    if (menu->active_and_enabled() && menu->btnVibret)
      ShowVibrationPicture(prefs, menu->btnVibret, menu->sprt_off, menu->sprt_on);
  for (SettlingScript* settings : world.components_of_type<SettlingScript>())
    if (settings->active_and_enabled() && settings->btnVibret)
      ShowVibrationPicture(prefs, settings->btnVibret, settings->sprt_off, settings->sprt_on);
}

}  // namespace game
