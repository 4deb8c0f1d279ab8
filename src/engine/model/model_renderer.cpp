/*
 * Resolves a material's colour through per-renderer overrides matched by name, converts screen
 * colours to linear ones, and numbers geometry and textures.
 */
#include "engine/model/model_renderer.h"

#include <atomic>
#include <cmath>

namespace engine {

std::uint64_t MeshGeometry::next_id() {
  // Shared with TexturePixels: one counter keeps every id of the process distinct.
  static std::atomic<std::uint64_t> counter{0};
  // Counting up before returning makes the first id 1, so 0 stays the mark of an unnumbered
  // object.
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

Vec4 linear_from_srgb(const Vec4& color) {
  auto channel = [](float c) {
    // A channel of 0.5 takes the power branch and becomes about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return {channel(color.x), channel(color.y), channel(color.z), color.w};
}

}  // namespace engine
