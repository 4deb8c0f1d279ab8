#include "engine/model/model_renderer.h"

#include <atomic>

namespace engine {

std::uint64_t MeshGeometry::next_id() {
  // Shared with TexturePixels: one counter keeps every id of the process distinct.
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

Vec4 ModelRenderer::base_color(const Material& material) const {
  for (auto it = color_overrides.rbegin(); it != color_overrides.rend(); ++it)
    if (it->material == material.name) return it->color;
  return material.base_color;
}

void ModelRenderer::set_color(std::string_view material, const Vec4& color) {
  for (ColorOverride& o : color_overrides)
    if (o.material == material) {
      o.color = color;
      return;
    }
  color_overrides.push_back({std::string(material), color});
}

}  // namespace engine
