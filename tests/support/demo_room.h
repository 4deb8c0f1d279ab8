#pragma once

// A small furnished room with a few primitive humans, the mosquito flying its rounds and the
// play screen's display over it: what the window shows until the game's own scenes exist.

namespace engine {
class World;
}

namespace content {

struct DemoRoomOptions {
  int humans = 4;  // 1 to 8
  bool furnished = true;
};

// Builds the room into the world (inside World::build).
void build_demo_room(engine::World& world, const DemoRoomOptions& options = {});

// Registers it as the scene "DemoRoom".
void register_demo_room(engine::World& world);

}  // namespace content
