#include "game/screens/AnimatedGIFScript.h"

namespace game {

void AnimatedGIFScript::start() {
  currentImage = 0;
  invoke_repeating([this] { ChangeImage(); }, 0.1f, frameRate);
}

void AnimatedGIFScript::ChangeImage() {
  if (frames.empty()) return;
  ++currentImage;
  if (currentImage >= static_cast<int>(frames.size())) currentImage = 0;
  explosion->sprite = frames[static_cast<std::size_t>(currentImage)];
}

}  // namespace game
