#pragma once

// The 3D pass: the key light's shadow map, then every mesh from the main camera, lit per pixel
// by the light rig, instanced by shape so a room full of furniture costs a handful of draw calls,
// then the blob shadows and the see-through meshes. Meshes outside the view are skipped, and round
// ones small on screen are drawn coarser: a software rasteriser pays for every vertex.

#include "render/gl/gl_api.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "render/gl/frame_stats.h"
#include "render/gl/gl_program.h"
#include "render/scene/light_rig.h"
#include "render/scene/mesh_data.h"
#include "render/scene/model_pass.h"
#include "render/scene/shadow_map.h"

namespace engine {
class World;
class Camera;
}  // namespace engine

namespace render {

struct MeshItem;
struct BlobShadow;

// View and projection in OpenGL's frame for a camera of the left-handed scene space.
struct CameraMatrices {
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0.0f};
};
CameraMatrices camera_matrices(const engine::Camera& camera, float aspect);

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The key light's shadow map is size x size texels; 0 leaves blob shadows only. Set before
  // init().
  void set_shadow_map_size(int size) { shadow_map_size_ = size; }
  bool init(GlFlavour flavour, std::string* error);
  const ModelPass& models() const { return models_; }
  // Clears to the camera's background and draws the scene; the viewport is width x height.
  void draw(const engine::World& world, int width, int height, FrameStats& stats);

 private:
  struct ShapeRange {
    GLsizei index_count = 0;
    std::size_t index_offset = 0;  // bytes
  };
  struct Group {
    int shape = 0;
    int detail = 0;
    bool cull_front = false;
    bool transparent = false;
    std::size_t first = 0;  // instance index
    std::size_t count = 0;
  };

  // A mesh to draw this frame, with what decides its place in the drawing order.
  struct Entry {
    const MeshItem* item;
    int layer;  // what encloses the rest goes later, so the depth test spares its hidden pixels
    int shape;
    int detail;
    bool cull_front;
    bool transparent;
    float distance;
  };

  // The steps of draw(), in their order.
  void clear(const engine::Camera* camera, int width, int height, FrameStats& stats) const;
  static std::vector<Entry> visible_in_order(const std::vector<MeshItem>& items,
                                             const CameraMatrices& cam,
                                             const engine::Mat4& view_proj, int height,
                                             FrameStats& stats);
  std::vector<Group> batch(const std::vector<Entry>& entries, FrameStats& stats);
  // Casters whose centre lies above `ceiling` are left out.
  std::vector<Group> batch_casters(const std::vector<MeshItem>& items, float texel_metres,
                                   float ceiling, FrameStats& stats);
  float texel_metres(const engine::Mat4& light_view_proj) const;
  // Where the lit programs read the shadow map: its texel, and how far off the surface (0, 0
  // without shadows).
  struct ShadowLookup {
    float texel = 0.0f;
    float offset = 0.0f;
  };
  struct ShadowFit {
    engine::Mat4 light_view_proj{1.0f};
    float ceiling = std::numeric_limits<float>::max();
  };
  ShadowFit fit_shadow(const SceneItems& scene) const;
  ShadowLookup shadow_lookup(const engine::Mat4& light_view_proj, bool shadows) const;
  void send_instances() const;
  bool shadow_map_due(const std::vector<Group>& casters, const engine::Mat4& light_view_proj);
  void draw_shadow_map(const std::vector<Group>& casters, const engine::Mat4& light_view_proj,
                       FrameStats& stats);
  void begin_mesh_pass(const CameraMatrices& cam, const engine::Mat4& view_proj,
                       const engine::Mat4& light_view_proj, const ShadowLookup& lookup) const;
  void use_mesh_program() const;
  void finish_pass() const;
  void draw_groups(const std::vector<Group>& groups, bool transparent, FrameStats& stats) const;
  void draw_shadows(const std::vector<BlobShadow>& shadows, const engine::Mat4& view_proj,
                    FrameStats& stats);
  void draw_see_through(const std::vector<Group>& groups, FrameStats& stats) const;
  void bind_instances(std::size_t first_instance) const;

  GlProgram mesh_program_;
  GlProgram mesh_depth_program_;
  GlProgram shadow_program_;
  GLuint vao_ = 0;
  GLuint vertex_buffer_ = 0;
  GLuint index_buffer_ = 0;
  GLuint instance_buffer_ = 0;
  GLuint shadow_vao_ = 0;
  GLuint shadow_quad_ = 0;
  GLuint shadow_instances_ = 0;
  std::array<std::array<ShapeRange, kMeshDetailCount>, kMeshShapeCount>
      ranges_{};  // by shape, then detail
  GLint u_view_proj_ = -1, u_shadow_offset_ = -1, u_depth_light_view_proj_ = -1;
  LightUniforms mesh_light_;
  GLint u_shadow_view_proj_ = -1;
  int shadow_map_size_ = 1024;
  ShadowMap shadow_map_;
  // What the map was last drawn from, and whether a change has waited a frame.
  std::uint64_t shadow_signature_ = 0;
  engine::Mat4 shadow_fit_{0.0f};
  bool shadow_map_skipped_ = false;
  ModelPass models_;
  std::vector<float> instance_data_;
  std::vector<float> shadow_data_;
};

}  // namespace render
