#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
  if (!interactable || !active_and_enabled()) return false;
  // A listener may add listeners; those wait for the next click.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener();
  return true;
}

}  // namespace engine
