#pragma once

#include <string>

namespace engine {
class World;
}

namespace content {

// Registers every scene the game can load by name. The room files are read here: a file that
// cannot be used throws ContentError (content/room_file.h), and so does the build of "GameScene"
// when a file changed since and can no longer be used.
void register_scenes(engine::World& world);

// The scene a run starts with.
std::string first_scene();

}  // namespace content
