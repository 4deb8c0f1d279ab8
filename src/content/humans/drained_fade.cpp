/*
 * Each late update measures how far the current Once clip has run and turns its last kSeconds into
 * a progress from 0 to 1, which sets the tint, glow and scale of the visible body. start() caches
 * the nodes this needs. Nothing happens while the skin collider is enabled, and the work stops for
 * good once no body but the skeleton is active.
 */
#include "content/humans/drained_fade.h"

#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/model/model_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

namespace content {

namespace {

constexpr const char* kSkeleton = "man-skeleton";

void look(engine::Node& node, float progress) {
  const float keep = 1.0f - (1.0f - DrainedFade::kPaleness) * progress;
  // Paler, not darker: the colour fades and a cool white comes up under it.
  for (engine::ModelRenderer* r : node.get_components<engine::ModelRenderer>()) {
    r->tint = {keep, keep, keep, 1.0f};
    r->emissive_add = engine::Vec3{0.3f, 0.32f, 0.36f} * progress;
  }
  for (engine::Node* child : node.children()) look(*child, progress);
}

}  // namespace

void DrainedFade::start() {
  player_ = get_component<engine::ClipPlayer>();
  if (engine::Node* skin = node().find_child("SkinCollider"))
    skin_ = skin->get_component<engine::Collider>();
  bodies_ = node().child(0);
}

engine::Node* DrainedFade::shown_body() const {
  if (!bodies_) return nullptr;
  for (engine::Node* b : bodies_->children())
    if (b->active_self() && b->name() != kSkeleton) return b;
  return nullptr;
}

void DrainedFade::late_update() {
  if (done_ || !skin_ || skin_->enabled() || !player_) return;
  engine::Node* body = shown_body();
  if (!body) {
    done_ = true;
    return;
  }
  const engine::ClipState* fall = player_->current();
  if (!fall || fall->wrap != engine::WrapMode::Once) return;
  const float length = fall->clip->length;
  // With a 1.4 s clip the fade begins at 0.95 s, so at 1.175 s p is 0.5. A clip shorter than
  // kSeconds begins at 0 and fades over its whole length.
  const float begins = std::max(0.0f, length - kSeconds);
  const float p = engine::clamp01((fall->time - begins) / std::max(length - begins, 1e-3f));
  if (p == progress_) return;
  progress_ = p;
  apply(*body, p);
}

void DrainedFade::apply(engine::Node& body, float progress) {
  look(body, progress);
  body.set_local_scale(engine::Vec3{1.0f - (1.0f - kShrunk) * progress});
}

}  // namespace content
