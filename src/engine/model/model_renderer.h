#pragma once

// What a loaded model draws: shared, immutable geometry, materials and pictures, and the component
// that puts them on a node. All of it is in scene space (left-handed, +Y up); the loader has
// already turned glTF's right-handed data round.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {

class Node;

// One triangle list. Every triangle (a, b, c) has cross(b - a, c - a) along its outward normal, as
// the primitive meshes do. Arrays other than positions and indices are either empty or one entry
// per position.
struct MeshGeometry {
  // Unique among every geometry of the process and never reused: the renderer keys GPU buffers by
  // it.
  std::uint64_t id = 0;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  // Multiplies the base colour (baked shade); empty reads as white.
  std::vector<Vec4> colors;
  std::vector<Vec2> uvs;
  // Indices into ModelRenderer::joints and their weights (summing to 1); empty when not skinned.
  std::vector<glm::u16vec4> joints;
  std::vector<Vec4> weights;
  std::vector<std::uint32_t> indices;
  // Box around the positions in the mesh's own space (before skinning).
  Vec3 bounds_min{0.0f};
  Vec3 bounds_max{0.0f};

  // A fresh id for geometry made outside the loader (a room shell built in code).
  static std::uint64_t next_id();
};

// A picture as 8-bit RGBA rows, top row first (glTF's UV origin is the top left corner).
struct TexturePixels {
  // From MeshGeometry::next_id() like a mesh id; the renderer keys GPU textures by it.
  std::uint64_t id = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

enum class BlendMode { Opaque, Mask, Blend };

// Metal-rough glTF materials reduced to what the game's look uses.
struct Material {
  std::string name;
  // Linear RGBA; the texture (sRGB-encoded pixels), when present, multiplies it.
  Vec4 base_color{1.0f};
  std::shared_ptr<const TexturePixels> base_color_texture;
  Vec3 emissive{0.0f};  // linear RGB
  bool double_sided = false;
  BlendMode blend = BlendMode::Opaque;
  float alpha_cutoff = 0.5f;  // for Mask
};

// One drawn piece: a geometry in a material.
struct ModelPart {
  std::shared_ptr<const MeshGeometry> mesh;
  std::shared_ptr<const Material> material;
};

// A colour that replaces a material's base colour on one renderer, chosen by the material's name.
struct ColorOverride {
  std::string material;
  Vec4 color{1.0f};
};

// Draws a mesh node of a model while enabled and active. An unskinned part is placed by the node's
// world matrix. A skinned part ignores the node's own placement: a vertex lands at the sum over its
// four joints of weight * joints[j]->world_matrix() * inverse_bind[j] * position, as glTF skins do.
class ModelRenderer : public Component {
 public:
  std::vector<ModelPart> parts;

  // looks
  // Later entries win when two name the same material.
  std::vector<ColorOverride> color_overrides;
  // Multiplies every part's colour, alpha included (a drained body pales, a fed abdomen reddens).
  Vec4 tint{1.0f};
  // Added to every part's emissive.
  Vec3 emissive_add{0.0f};
  // Weighs the light on the edges facing away from the eye; 0 for a floor or a wall, which seen
  // edge-on across a room would glow.
  float rim = 1.0f;
  bool casts_shadow = true;
  // Draws a soft round shadow on the floor below, as MeshRenderer's flag does.
  bool blob_shadow = false;

  // skinning
  // Empty for an unskinned model; otherwise one joint and one inverse bind matrix per index that
  // the geometry's joints name. A joint that is gone reads as absent; the renderer then draws the
  // part unskinned.
  std::vector<Ref<Node>> joints;
  std::vector<Mat4> inverse_bind;

  bool skinned() const { return !joints.empty(); }
  // The base colour a part of this material draws with before the tint: its override, if any.
  Vec4 base_color(const Material& material) const;
  // Adds or replaces the override for that material name.
  void set_color(std::string_view material, const Vec4& color);
};

// A colour written for the screen (sRGB, as "#rrggbb" and the game's palettes are) as the linear
// colour materials hold; alpha is kept.
Vec4 linear_from_srgb(const Vec4& color);

}  // namespace engine
