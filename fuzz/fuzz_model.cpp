// Model files: whatever the bytes, reading them ends in a model or a ModelError, never anything
// else, and a model that loads can be put into a scene.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/model/model_instance.h"
#include "engine/model/model_loader.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const engine::ModelRef model = engine::parse_model(std::span(data, size), "fuzz/model.glb");
    engine::World world;
    engine::Node& holder = world.create_node("holder");
    engine::instantiate_model(world, *model, holder);
    for (const engine::ClipRef& clip : model->clips) clip->sample(holder, clip->length * 0.5f);
  } catch (const engine::ModelError&) {
  }
  return 0;
}
