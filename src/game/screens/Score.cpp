/*
 * Reads the balance from the store on every update, so code that changes it need not notify the
 * label.
 */
#include "game/screens/Score.h"

#include <string>

#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/PPS.h"

namespace game {

void Score::update() {
  if (auto* label = get_component<engine::Text>())
    label->text = std::to_string(world().prefs().get_int(PPS::TotalRewardCoin));
}

}  // namespace game
