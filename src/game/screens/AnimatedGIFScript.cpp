#include "game/screens/AnimatedGIFScript.h"

namespace game {

void AnimatedGIFScript::start() {
  currentImage = 0;
  StepEvery(0.1f);
  started_ = true;
}

void AnimatedGIFScript::on_enable() {
  // Re-enabling the component alone keeps the step running; only a hidden node has lost it.
  if (started_ && running_routines() == 0) StepEvery(frameRate);
}

void AnimatedGIFScript::StepEvery(float first_delay) {
  invoke_repeating([this] { ChangeImage(); }, first_delay, frameRate);
}

void AnimatedGIFScript::ChangeImage() {
  if (frames.empty()) return;
  ++currentImage;
  if (currentImage >= static_cast<int>(frames.size())) currentImage = 0;
  explosion->sprite = frames[static_cast<std::size_t>(currentImage)];
}

}  // namespace game
