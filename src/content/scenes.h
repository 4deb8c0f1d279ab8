#pragma once

#include <string>

namespace engine {
class World;
}

namespace content {

// Registers every scene the game can load by name.
void register_scenes(engine::World& world);

// The scene a run starts with.
std::string first_scene();

}  // namespace content
