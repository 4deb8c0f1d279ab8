#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}

namespace game {

// Tells the player that progress is not reaching the device: the notices (one on each screen,
// where that screen has room for it) show while the store refuses saves (a full disk, a full
// browser quota) and go once a save goes through. Meanwhile the store is tried again every few
// seconds, so room made on the device is used without waiting for the game's next save.
class SaveFailureNotice : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Node>> notices;
  // Seconds between tries of a store that refused a save.
  float RetrySeconds = 2.0f;

 protected:
  void update() override;

 private:
  void show(bool shown);
  float retry_in_ = 0.0f;
};

}  // namespace game
