/*
 * Sorts the fill of this node's image into one of five bands, each 0.2 wide, every frame and shows
 * that band's sprite.
 */
#include "game/screens/EmojiChangeScript.h"

#include "engine/scene/node.h"

namespace game {

void EmojiChangeScript::update() {
  if (auto* followed = get_component<engine::Image>()) ShowEmoji(followed->fill_amount);
}

void EmojiChangeScript::ShowEmoji(float fill) {
  std::size_t entry;
  // A lower bound belongs to its own band, so 0.6 gives entry 1; a fill outside 0 to 1 leaves the
  // sprite unchanged.
  if (fill >= 0.8f && fill <= 1.0f)
    entry = 0;
  else if (fill >= 0.6f && fill < 0.8f)
    entry = 1;
  else if (fill >= 0.4f && fill < 0.6f)
    entry = 2;
  else if (fill >= 0.2f && fill < 0.4f)
    entry = 3;
  else if (fill >= 0.0f && fill < 0.2f)
    entry = 4;
  else
    return;
  if (img_emoji && entry < emoji.size()) img_emoji->sprite = emoji[entry];
}

}  // namespace game
