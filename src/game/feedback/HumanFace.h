#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace game {

enum class FaceState { Awake, Asleep, Wince, Drained };

// The face node of a state, by the name every human model gives it under its head.
const char* FaceNodeName(FaceState state);

// On a human node: shows exactly one of its face nodes (in every body variant) by the human's
// state, each frame: drained once its skin can no longer be bitten, wincing while the mosquito
// sucks on it, asleep for a sleeping human, awake otherwise.
class HumanFace : public engine::Component {
 public:
  // Set by the bite's feedback while the mosquito sucks on this human.
  bool bitten = false;

  FaceState state() const { return state_; }

 protected:
  void start() override;
  void update() override;

 private:
  FaceState Decide() const;
  void Show(FaceState state);

  struct Face {
    engine::Ref<engine::Node> node;
    FaceState state;
  };
  std::vector<Face> faces_;
  FaceState state_ = FaceState::Awake;
  bool shown_ = false;
};

}  // namespace game
