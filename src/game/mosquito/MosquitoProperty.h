#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

// Shows the model of the selected skin and publishes its sucking strength and animator. Entry i of
// FlySuckStong and FlyModel belong to skin index i.
class MosquitoProperty : public engine::Component {
 public:
  float fly_stongness = 0.0f;
  std::vector<float> FlySuckStong;
  std::vector<engine::Ref<engine::Node>> FlyModel;
  engine::Ref<engine::Animator> ani_MosquitoModel;

 protected:
  void on_enable() override;

 private:
  void AssignStrongness();
};

}  // namespace game
