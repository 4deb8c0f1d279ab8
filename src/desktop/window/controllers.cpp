/*
 * Opens and closes game controllers as SDL reports them, keeping the handles in order of arrival
 * so that rumble reaches the earliest one still connected. Events must be passed to handle for the
 * list to stay current.
 */
#include "desktop/window/controllers.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace desktop {

Controllers::Controllers() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

Controllers::~Controllers() {
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Controllers::handle(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // Here which is a device index, while in the removed event it is an instance id, hence the
    // different lookup there.
    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
      // Opening a controller that is already open returns the same handle, so it is listed once.
      if (std::find(open_.begin(), open_.end(), c) == open_.end()) open_.push_back(c);
    }
    return true;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
    if (auto it = std::find(open_.begin(), open_.end(), c); it != open_.end()) {
      SDL_GameControllerClose(c);
      open_.erase(it);
    }
    return true;
  }
  return false;
}

void Controllers::rumble() {
  if (open_.empty()) return;
  // The low-frequency motor runs at about 62% and the high-frequency one at 75%, for 180
  // milliseconds.
  SDL_GameControllerRumble(open_.front(), 0xA000, 0xC000, 180);
}

}  // namespace desktop
