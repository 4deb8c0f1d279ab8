#pragma once

#include "engine/scene/component.h"

namespace game {

// The coin label: the text on its own node follows the stored coin balance every frame.
class Score : public engine::Component {
 protected:
  void update() override;
};

}  // namespace game
