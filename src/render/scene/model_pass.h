#pragma once

// The loaded models' share of the 3D pass: each part of each ModelRenderer in view, in its
// material (base colour or its override, times the tint, the vertex colour and the picture, plus
// the emissive), skinned on the GPU from its joints, into the shadow map and onto the screen, the
// see-through parts last and far to near. GPU buffers and pictures are made once per mesh and
// picture id and dropped once nothing holds their source any more.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/math.h"
#include "render/gl/frame_stats.h"
#include "render/gl/gl_program.h"
#include "render/scene/light_rig.h"
#include "render/scene/scene_collect.h"
#include "render/scene/signature.h"

namespace render {

// Joints one skinned part may have: three vec4 each keeps a program well inside the 256 vec4
// uniforms WebGL 2 promises.
inline constexpr int kMaxModelJoints = 64;

class ModelPass {
 public:
  ModelPass() = default;
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  bool init(GlFlavour flavour, std::string* error);

  // This frame's parts: those in view for the screen, every shadow caster for the map. The items
  // must outlive the frame's drawing.
  // Casters only when `shadows`, and none whose centre lies above `ceiling`.
  void prepare(const std::vector<ModelItem>& models, const engine::Mat4& view_proj,
               const engine::Vec3& eye, bool shadows, float ceiling, FrameStats& stats);
  bool has_casters() const { return !casters_.empty(); }
  // Changes whenever a caster moves, bends or comes or goes.
  void sign_casters(Signature& signature) const;
  // Into the bound shadow map.
  void draw_depth(const engine::Mat4& light_view_proj, FrameStats& stats);
  // The opaque and masked parts, then (with blending set up by the caller) the see-through ones.
  void draw_opaque(const engine::Mat4& view_proj, const engine::Vec3& eye,
                   const engine::Mat4& light_view_proj, bool shadows, float shadow_texel,
                   float shadow_offset, int shadow_unit, FrameStats& stats);
  void draw_see_through(const engine::Mat4& view_proj, const engine::Vec3& eye,
                        const engine::Mat4& light_view_proj, bool shadows, float shadow_texel,
                        float shadow_offset, int shadow_unit, FrameStats& stats);

  // How many meshes and pictures are on the GPU now (for tests).
  std::size_t cached_meshes() const { return meshes_.size(); }
  std::size_t cached_textures() const { return textures_.size(); }

 private:
  struct GpuMesh {
    std::weak_ptr<const engine::MeshGeometry> source;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const engine::TexturePixels> source;
    GLuint id = 0;
  };
  // One part to draw, with what it needs that the frame decided.
  struct Draw {
    const ModelItem* item;
    const engine::ModelPart* part;
    int joints;  // index into palettes_, -1 unskinned
    float distance;
  };
  struct Program {
    GlProgram program;
    GLint view_proj = -1, model = -1, skinned = -1, joints = -1, color = -1, emissive = -1,
          textured = -1, texture = -1, cutoff = -1, shadow_offset = -1, two_sided = -1, rim = -1;
    LightUniforms light;
    void find();
  };

  const GpuMesh* mesh(const std::shared_ptr<const engine::MeshGeometry>& geometry);
  GLuint texture(const std::shared_ptr<const engine::TexturePixels>& pixels);
  int palette(const ModelItem& item);
  void draw_list(const std::vector<Draw>& list, Program& p, FrameStats& stats);
  void begin(Program& p, const engine::Mat4& view_proj, const engine::Vec3& eye,
             const engine::Mat4& light_view_proj, bool shadows, float shadow_texel,
             float shadow_offset, int shadow_unit) const;
  void drop_unused();

  Program lit_;
  Program
      masked_;  // alpha-tested parts: a discard would cost every other part its early depth test
  Program depth_;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  std::vector<Draw> opaque_, blended_, casters_;
  // Each skinned renderer's joint rows this frame (three vec4 per joint); the first
  // palette_count_ are this frame's, the rest kept for their storage.
  std::vector<std::vector<engine::Vec4>> palettes_;
  std::size_t palette_count_ = 0;
  int frames_since_sweep_ = 0;
};

}  // namespace render
