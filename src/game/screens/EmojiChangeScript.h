#pragma once

#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game {

// Swaps an emoji picture by the fill of the picture on its own node: entry 0 for the fullest
// band down to entry 4 for the emptiest.
class EmojiChangeScript : public engine::Component {
 public:
  engine::Ref<engine::Image> img_emoji;
  std::vector<engine::Sprite> emoji;

 protected:
  void update() override;

 private:
  void ShowEmoji(float fill);
};

}  // namespace game
