#pragma once

// The drained body's way out: over the last moments of its fall it pales and shrinks, and then the
// game shows the skeleton in its place (with the puff that SkeletonPuff makes of that swap).

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class ClipPlayer;
class Collider;
}  // namespace engine

namespace content {

// On a human node. Driven by the human's state: drained (its skin collider switched off) and its
// fall clip (the Once clip the clip player plays then) nearing its end; it lets go once the body
// variant is hidden.
class DrainedFade : public engine::Component {
 public:
  static constexpr float kSeconds = 0.45f;
  // At the swap: the colour each part keeps (times its own) and the body's size.
  static constexpr float kPaleness = 0.55f;
  static constexpr float kShrunk = 0.82f;

  // 0 until the fade begins, 1 at its end; a sound may follow it.
  float progress() const { return progress_; }

 protected:
  void start() override;
  void late_update() override;

 private:
  engine::Node* shown_body() const;
  void apply(engine::Node& body, float progress);

  engine::Ref<engine::ClipPlayer> player_;
  engine::Ref<engine::Collider> skin_;
  engine::Ref<engine::Node> bodies_;
  float progress_ = 0.0f;
  bool done_ = false;
};

}  // namespace content
