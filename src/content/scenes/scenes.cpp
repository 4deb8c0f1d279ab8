/*
 * Registers the loading scene, which opens a run, and the level scene, whose builder shares
 * ownership of the room library and asks it for the rooms at each build.
 */
#include "content/scenes/scenes.h"

#include <memory>

#include "content/rooms/room_file.h"
#include "content/rooms/room_library.h"
#include "content/scenes/game_scene.h"
#include "engine/scene/world.h"

namespace content {

void register_scenes(engine::World& world) {
  auto rooms = std::make_shared<RoomLibrary>(assets_dir());
  world.register_scene(kLoadingScene, build_loading_scene);
  world.register_scene(kGameScene,
                       [rooms](engine::World& w) { build_game_scene(w, rooms->current()); });
}

std::string first_scene() { return kLoadingScene; }

}  // namespace content
