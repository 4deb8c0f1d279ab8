#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace game {

// The room of a level: first-run progress, bar capacity, one room shown and turned, the mosquito
// and the camera's parent placed at its start point. Must become active after the hub and before
// the room's population, which it starts by showing the room.
class LevelSettingScript : public engine::Component {
 public:
  engine::Ref<engine::Text> txt_level;
  // Child i is room i; each room has a direct child "PlayerPoint".
  engine::Ref<engine::Node> Env_Parent;
  std::vector<float> EnvAngle;
  bool isClean = false;
  engine::Ref<engine::Node> Camera_Parent;

 protected:
  void on_enable() override;

 private:
  void DisableEnv();
  void EnableEnv(std::int32_t levelno);
};

}  // namespace game
