#include "game/screens/SoundManagerScript.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "game/core/PPS.h"
#include "game/core/StoredNumbers.h"

namespace game {

engine::Ref<SoundManagerScript> SoundManagerScript::instance;

void SoundManagerScript::on_enable() {
  instance = this;
  engine::PrefStore& prefs = world().prefs();
  engine::log_line(":::::::::::::: volume :::::: " + engine::format_float(prefs.get_float(PPS::SoundHandleVal)));
  // A volume of exactly 0 counts as never set, and so does one that is no finite number.
  if (StoredFiniteFloat(prefs, PPS::SoundHandleVal) == 0.0f) {
    prefs.set_float(PPS::SoundHandleVal, 1.0f);
    prefs.save();
  }
  SetSoundValue(prefs.get_float(PPS::SoundHandleVal));
}

void SoundManagerScript::SetSoundValue(float value) {
  for (const auto& source : audioObject)
    if (source) source->set_volume(value);
}

}  // namespace game
