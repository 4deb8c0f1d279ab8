/*
 * Polls the store every frame, counts down to the next save attempt while saves fail, and matches
 * the notices to the result.
 */
#include "game/screens/SaveFailureNotice.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"

namespace game {

void SaveFailureNotice::update() {
  auto& prefs = world().prefs();
  if (!prefs.save_failing()) {
    retry_in_ = RetrySeconds;
    show(false);
    return;
  }
  // Real seconds: a paused game (a full-screen ad) still tries again.
  retry_in_ -= world().time().unscaled_delta();
  if (retry_in_ <= 0.0f) {
    retry_in_ = RetrySeconds;
    prefs.save();
  }
  // Asked afresh because the save just above may have gone through, which hides the notices in
  // this same frame.
  show(prefs.save_failing());
}

void SaveFailureNotice::show(bool shown) {
  for (const auto& notice : notices)
    if (engine::Node* n = notice.get(); n && n->active_self() != shown) n->set_active(shown);
}

}  // namespace game
