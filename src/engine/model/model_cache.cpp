/*
 * Keeps the outcome of each path's first load, a model or the ModelError it threw, in one map that
 * lives as long as the process; later calls replay that outcome until the map is cleared.
 */
#include "engine/model/model_cache.h"

#include <map>
#include <variant>

#include "engine/model/model_loader.h"

namespace engine {

namespace {

std::map<std::string, std::variant<ModelRef, ModelError>>& cache() {
  static std::map<std::string, std::variant<ModelRef, ModelError>> models;
  return models;
}

}  // namespace

ModelRef shared_model(const std::string& path) {
  auto& models = cache();
  auto it = models.find(path);
  if (it == models.end()) {
    try {
      it = models.emplace(path, load_model(path)).first;
    } catch (const ModelError& e) {
      it = models.emplace(path, e).first;
    }
  }
  // Throws a copy, so the stored error stays in place.
  if (const auto* error = std::get_if<ModelError>(&it->second)) throw *error;
  return std::get<ModelRef>(it->second);
}

void forget_shared_models() { cache().clear(); }

}  // namespace engine
