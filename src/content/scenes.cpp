#include "content/scenes.h"

#include "engine/world.h"

namespace content {

void register_scenes(engine::World& world) {
  world.register_scene("Empty", [](engine::World&) {});
}

std::string first_scene() { return "Empty"; }

}  // namespace content
