/*
 * Loads models by path through the engine's shared cache and turns a ModelError into a null
 * result.
 */
#include "content/kit/game_models.h"

#include <set>

#include "engine/base/asset_folder.h"
#include "engine/base/log.h"
#include "engine/model/model_cache.h"

namespace content {

engine::ModelRef game_model(const std::string& relative) {
  static std::set<std::string> reported;
  try {
    return engine::shared_model(engine::asset_folder() + "/models/" + relative);
  } catch (const engine::ModelError& e) {
    // insert reports true only for a message not seen before, so repeated requests stay quiet.
    if (reported.insert(e.what()).second) engine::log_line(e.what());
  }
  return nullptr;
}

}  // namespace content
