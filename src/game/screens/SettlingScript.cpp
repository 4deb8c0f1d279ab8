/*
 * Keeps the settings controls and the preference store in step: opening the panel copies the
 * stored vibration and volume into the controls, and using a control writes its setting back. A
 * volume change also goes to the sound manager, while a vibration change is redrawn wherever that
 * setting is shown. The policy link leaves the game through the device service.
 */
#include "game/screens/SettlingScript.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"
#include "game/screens/SoundManagerScript.h"
#include "game/screens/VibrationToggle.h"
#include "platform/device/device.h"

namespace game {

void SettlingScript::on_enable() {
  engine::PrefStore& prefs = world().prefs();
  ShowVibrationPicture(prefs, btnVibret, sprt_off, sprt_on);
  const float volume = StoredFiniteFloat(prefs, PPS::SoundHandleVal);
  engine::log_line(":::::::::::::: volume :::::: " + engine::format_float(volume));
  // Set without notifying: the slider's change is bound to VolumeSlider, which would otherwise
  // write and save the volume merely because the panel opened.
  if (slider_vol) slider_vol->set_value_without_notify(volume);
}

void SettlingScript::Vibration() {
  ToggleVibration(world().prefs(), btnVibret, sprt_off, sprt_on);
  RefreshVibrationPictures(world());
}

void SettlingScript::VolumeSlider() {
  engine::PrefStore& prefs = world().prefs();
  const float v = slider_vol->value();
  prefs.set_float(PPS::SoundHandleVal, v);
  prefs.save();
  // Without a sound manager yet the value is only stored; the manager applies it when it starts.
  if (SoundManagerScript::instance) SoundManagerScript::instance->SetSoundValue(v);
  engine::log_line("slider value  :   " +
                   engine::format_float(prefs.get_float(PPS::SoundHandleVal)));
}

void SettlingScript::PrivacyPolicy() {
  auto* device = world().service<platform::Device>();
  if (!device) {
    engine::log_line("PrivacyPolicy: no device to open the address with");
    return;
  }
  device->open_url(AllObjectInstance::instance->url_privacypolicy);
}

}  // namespace game
