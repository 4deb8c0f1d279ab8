#pragma once

// Connected game controllers, kept open so the device's vibration can rumble the first one.

#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace desktop {

class Controllers {
 public:
  Controllers();
  ~Controllers();
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Controller added and removed events; true when the event was one.
  bool handle(const SDL_Event& event);
  // A short rumble of the first connected controller; nothing without one.
  void rumble();
  std::size_t count() const { return open_.size(); }

 private:
  bool started_ = false;
  std::vector<_SDL_GameController*> open_;
};

}  // namespace desktop
