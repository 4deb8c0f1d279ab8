#pragma once

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "game/feedback/FeedbackKit.h"

namespace game {

// On a human node: a drained body pales and shrinks over the last moments of its fall, so the
// skeleton (and SkeletonPuff's puff) takes the place of a body already on its way out. Driven by
// the human's state: drained (its skin collider off) and the fall clip playing out; it lets go
// once the skeleton shows.
class BodyFade : public engine::Component {
 public:
  float fadeSeconds = 0.45f;  // before the fall's end
  float shrunk = 0.82f;       // the body's size at the swap
  float paleness = 0.6f;      // how far its colours go to bone white
  engine::Vec4 pale{0.95f, 0.93f, 0.88f, 1.0f};

  // 0 until the fade begins, 1 at the swap.
  float progress() const { return progress_; }

 protected:
  void late_update() override;

 private:
  engine::Node* ShownBody() const;
  float FallLeft() const;

  engine::Ref<engine::Node> body_;
  engine::Vec3 rest_scale_{1.0f};
  MeshTint tint_;
  float drained_for_ = 0.0f;
  float progress_ = 0.0f;
};

}  // namespace game
