#include "content/humans/walk_cycle.h"

#include "engine/scene/node.h"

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
  const engine::Vec3 p = node().position();
  const bool moving = glm::length(p - last_) > 1e-4f;
  last_ = p;
  const std::string& wanted = moving || rest_clip.empty() ? walk_clip : rest_clip;
  if (current->clip->name != wanted) player_->play(wanted);
}

}  // namespace content
