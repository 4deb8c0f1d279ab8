#include "content/humans/walk_cycle.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

void WalkCycle::start() {
  player_ = node().get_component<engine::ClipPlayer>();
  last_ = node().position();
  if (player_) player_->play(walk_clip);
}

void WalkCycle::late_update() {
  if (done_ || !player_) return;
  const engine::ClipState* current = player_->current();
  const bool ours = current && current->playing &&
                    (current->clip->name == walk_clip ||
                     (!rest_clip.empty() && current->clip->name == rest_clip));
  if (!ours) {
    done_ = true;
    return;
  }
  // The walk moves the human in physics steps, and many frames run none (one in six at 60 Hz,
  // most at 144 Hz): a human counts as walking until it has stood still for a while.
  const engine::Vec3 p = node().position();
  if (glm::length(p - last_) > 1e-4f)
    still_for_ = 0.0f;
  else
    still_for_ += world().time().delta();
  last_ = p;
  const bool moving = still_for_ < kStillSeconds;
  const std::string& wanted = moving || rest_clip.empty() ? walk_clip : rest_clip;
  if (current->clip->name != wanted) player_->play(wanted);
}

}  // namespace content
