/*
 * Hides all child obstacles when the node is enabled, turns the stored level into a count and
 * shows random children up to that count. The count is an upper limit, since repeated draws can
 * end the search early.
 */
#include "game/humans/RandomObstaclsScript.h"

#include <string>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"

namespace game {

void RandomObstaclsScript::on_enable() {
  obstaclCount = 0;
  // Reset together with hiding the children, so that counter equals the number of obstacles shown.
  counter = 0;
  for (engine::Node* obstacle : node().children()) obstacle->set_active(false);
  HumnanEnable(world().prefs().get_int(PPS::LevelNumber));
}

void RandomObstaclsScript::HumnanEnable(std::int32_t level) {
  if (level == 1 || level == 2) {
    obstaclCount = 2;
  } else if (level == 3) {
    obstaclCount = 3;
  } else if (level == 4) {
    obstaclCount = 4;
  } else if (level >= 5) {
    // With an empty list the count stays 0 and ObstaclsShow returns at once.
    if (totalObstacls.empty()) {
      engine::log_line("RandomObstaclsScript: no obstacle count to draw for level " +
                       std::to_string(level));
    } else {
      obstaclCount = totalObstacls[static_cast<std::size_t>(
          world().random().range(0, static_cast<int>(totalObstacls.size())))];
    }
  }
  ObstaclsShow(obstaclCount);
}

void RandomObstaclsScript::ObstaclsShow(std::int32_t total) {
  if (total < 1) return;
  const auto children = static_cast<int>(node().child_count());
  if (children == 0) {
    engine::log_line("RandomObstaclsScript on '" + node().name() + "': no obstacle to show");
    return;
  }
  // A repeated draw lowers the total by every obstacle shown so far, so the passes always end.
  while (true) {
    std::int32_t pass = 0;
    while (true) {
      engine::Node* drawn =
          node().child(static_cast<std::size_t>(world().random().range(0, children)));
      if (drawn->active_self()) break;
      drawn->set_active(true);
      ++counter;
      ++pass;
      if (pass == total) return;
    }
    // For a total of 4, two shown and then a repeat leave 4 - 2 = 2 to go. One more and a repeat
    // make counter 3 and the total -1, so it ends with 3 shown; two more in a row would have given
    // all 4.
    total -= counter;
    if (total <= 0) return;
  }
}

}  // namespace game
