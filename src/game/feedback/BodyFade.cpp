#include "game/feedback/BodyFade.h"

#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

namespace game {

namespace {
const char* const kSkeleton = "man-skeleton";
}

engine::Node* BodyFade::ShownBody() const {
  const engine::Node* bodies = node().child(0);
  if (!bodies) return nullptr;
  for (engine::Node* b : bodies->children())
    if (b->active_self() && b->name() != kSkeleton) return b;
  return nullptr;
}

// Seconds left of the fall clip, or a negative number when none is playing out.
float BodyFade::FallLeft() const {
  const auto* player = get_component<engine::ClipPlayer>();
  const engine::ClipState* fall = player && player->enabled() ? player->current() : nullptr;
  if (!fall || !fall->clip || fall->wrap != engine::WrapMode::Once || fall->speed <= 0.0f)
    return -1.0f;
  return std::max(0.0f, (fall->clip->length - fall->time) / fall->speed);
}

void BodyFade::late_update() {
  const engine::Node* skin = node().find_child("SkinCollider");
  const auto* collider = skin ? skin->get_component<engine::Collider>() : nullptr;
  if (!collider || collider->enabled()) return;  // not drained
  engine::Node* body = ShownBody();
  if (!body) return;  // the skeleton shows: done
  if (body_.get() != body) {
    body_ = body;
    rest_scale_ = body->local_scale();
    tint_.capture(*body);
    drained_for_ = 0.0f;
  }
  drained_for_ += world().time().delta();
  const float left = FallLeft();
  // A fall that does not play (a clip player left off) fades on the clock from the drain.
  const float k = left >= 0.0f ? 1.0f - left / std::max(fadeSeconds, 0.01f)
                               : drained_for_ / std::max(fadeSeconds, 0.01f);
  progress_ = std::clamp(k, 0.0f, 1.0f);
  const float e = progress_ * progress_ * (3.0f - 2.0f * progress_);
  body->set_local_scale(rest_scale_ * (1.0f + (shrunk - 1.0f) * e));
  tint_.apply(pale, paleness * e);
}

}  // namespace game
