/*
 * Offers an empty scene and a demo room, and names the scene that opens first.
 */
#include "content/scenes.h"

#include "content/demo_room.h"
#include "engine/world.h"

namespace content {

void register_scenes(engine::World& world) {
  world.register_scene("Empty", [](engine::World&) {});
  register_demo_room(world);
}

std::string first_scene() { return "DemoRoom"; }

}  // namespace content
