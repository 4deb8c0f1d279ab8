#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// On child 0 of a human node: shows one drawn body variant each time the human is shown, and the
// skeleton once the human has fallen. Entries named "man-skeleton" are skeletons, never drawn.
class RandomBodyScript : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Node>> Body;

  // Called when the fall clip has played: the drawn variant gives way to the skeleton.
  void SetSkeletonOnDeath();

 protected:
  void on_enable() override;

 private:
  int store_rndm = 0;

  void BodyEnable();
};

}  // namespace game
