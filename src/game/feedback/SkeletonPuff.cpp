/*
 * start() fills effects left unset from the shared FeedbackEffects and looks up the skeleton below
 * this node. After that late_update() compares the skeleton's visibility with the previous frame's
 * and fires the puff only on the change from hidden to shown.
 */
#include "game/feedback/SkeletonPuff.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/feedback/FeedbackEffects.h"

namespace game {

namespace {
const char* const kSkeleton = "man-skeleton";
}

void SkeletonPuff::start() {
  // The shared instance is read only here, so it has to be enabled earlier; otherwise unset
  // effects are simply skipped later.
  if (auto* effects = FeedbackEffects::instance.get()) {
    if (!matter) matter = effects->matter;
    if (!poofSound) poofSound = effects->poofSound;
  }
  skeleton_ = node().find_descendant(kSkeleton);
  // A skeleton already visible at this point causes no puff.
  was_shown_ = SkeletonShown();
}

bool SkeletonPuff::SkeletonShown() const { return skeleton_ && skeleton_->active_in_hierarchy(); }

void SkeletonPuff::late_update() {
  const bool shown = SkeletonShown();
  if (shown && !was_shown_) {
    ++puffs_;
    if (poofSound) poofSound->play();
    if (matter) {
      engine::Burst b;
      // Around the body's middle, wherever it lies after the fall.
      const engine::Node* hips = skeleton_->find_descendant("Hips");
      b.at = hips ? hips->position() : skeleton_->position() + engine::Vec3{0.0f, 0.5f, 0.0f};
      b.count = 48;
      b.spread = 2.0f;
      b.speed = 0.8f;
      b.place_jitter = 0.4f;
      b.color = {0.97f, 0.95f, 0.92f, 0.9f};
      b.color_end = {0.88f, 0.86f, 0.82f, 0.0f};
      b.size = 0.2f;
      b.size_end = 0.55f;
      b.life = 0.9f;
      b.drag = 3.0f;
      b.gravity = -0.3f;
      matter->emit(b);
    }
  }
  // Stored on every frame, so hiding the skeleton readies the next puff.
  was_shown_ = shown;
}

}  // namespace game
