#include "game/screens/SoundManagerScript.h"

#include <cmath>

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
  engine::log_line(":::::::::::::: volume :::::: " +
                   engine::format_float(prefs.get_float(PPS::SoundHandleVal)));
  // Only a store that never held a volume (or holds no finite number) gets the first-run 1.0: a
  // player's 0 is mute and stays mute.
  if (!prefs.has_float(PPS::SoundHandleVal) ||
      !std::isfinite(prefs.get_float(PPS::SoundHandleVal))) {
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
