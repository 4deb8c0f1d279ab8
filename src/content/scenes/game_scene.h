#pragma once

// The two scenes of the game: the loading scene and "GameScene", the level.
//
// GameScene's roots activate in this order, which the game's components rely on: the hub (with
// the interface) first, so that its instance is set and the mosquito hidden before anything else
// becomes active; the mosquito and the camera rig; the level environment, whose rooms start hidden
// under Env_Parent so that showing one starts its population after the level has written its
// progress; last the sound manager.

#include "content/kit/scene_names.h"
#include "content/rooms/room_file.h"

namespace engine {
class World;
}

namespace content {

// Builds the level scene from the rooms (inside World::build).
void build_game_scene(engine::World& world, const RoomSet& rooms);
void build_loading_scene(engine::World& world);

}  // namespace content
