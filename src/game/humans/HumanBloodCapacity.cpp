/*
 * Compares a human's sucked total in the store with its capacity and starts the fall once. start
 * deletes any total left under the same number, so human_no must be set before it runs.
 */
#include "game/humans/HumanBloodCapacity.h"

#include <string>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "game/humans/HumanAnimationScript.h"

namespace game {

std::string SuckedTotalKey(int human_no) { return PPS::HumanNumber + std::to_string(human_no); }

void HumanBloodCapacity::start() {
  // True means the fall is still to come. BloodUpdate clears it after the first fall, so further
  // reports above the capacity do not start another.
  isFallDown = true;
  totalBlood = human_blood_capacity;
  world().prefs().delete_key(SuckedTotalKey(human_no));
}

void HumanBloodCapacity::BloodUpdate(float /*blood*/) {
  const auto& prefs = world().prefs();
  engine::log_line(
      "compair :     " + engine::format_float(prefs.get_float(SuckedTotalKey(human_no))) +
      "           " + engine::format_float(human_blood_capacity));
  if (prefs.get_float(SuckedTotalKey(human_no)) >= human_blood_capacity && isFallDown) {
    engine::log_line("Fall animation playingggggggggggggggg");
    if (auto* animation = get_component<HumanAnimationScript>()) animation->HumanFallDown();
    isFallDown = false;
  }
}

}  // namespace game
