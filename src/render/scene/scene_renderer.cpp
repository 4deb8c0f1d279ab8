#include "render/scene/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/scene/frustum.h"
#include "render/scene/light_rig.h"
#include "render/scene/scene_collect.h"

namespace render {

namespace {

using engine::Mat4;
using engine::Vec3;

constexpr int kInstanceFloats = 24;  // model (4 x vec4), colour, params
constexpr int kShadowFloats = 8;     // centre + radius, strength + padding
constexpr int kShadowUnit = 1;
// What hangs this close under the ceiling (a fan, a ceiling light) would shadow the floor as if
// lit from above the roof: the room's light comes from below it.
constexpr float kCeilingFixtures = 0.5f;  // unit 0 is for the models' pictures

// The instanced primitives, lit per pixel. The instance's colour is sRGB as the game authored it;
// the vertex stage takes it to linear light once.
const char* kMeshVertex = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform float u_shadow_offset;
uniform vec3 u_key_dir;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_params;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_shadow;
out vec4 v_color;
out vec2 v_flags;
vec3 to_linear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 world = model * vec4(a_position, 1.0);
  // Inverse-transpose of rotation times scale, without an inverse: divide by the squared scales.
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  vec3 n = normalize(mat3(model) * (a_normal / max(s2, vec3(1e-8)))) * i_params.y;
  v_world = world.xyz;
  v_normal = n;
  // Looked up a little off the surface, along its normal, so it does not shadow itself: a texel
  // where the light falls square on, up to four where it grazes.
  vec4 s = u_light_view_proj * vec4(world.xyz + n * (u_shadow_offset * (1.0 + 3.0 * (1.0 - abs(dot(n, u_key_dir))))), 1.0);
  v_shadow = s.xyz * 0.5 + 0.5;
  v_color = vec4(i_params.x > 0.5 ? i_color.rgb : to_linear(i_color.rgb), i_color.a);
  v_flags = i_params.xz;
  gl_Position = u_view_proj * world;
}
)";

// Unlit meshes show their colour as it stands.
const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec3 v_shadow;
in vec4 v_color;
in vec2 v_flags;
layout(location = 0) out vec4 o_color;
void main() {
  if (v_flags.x > 0.5) {
    o_color = vec4(v_color.rgb * v_color.a, v_color.a);
    return;
  }
  vec3 n = normalize(v_normal);
  o_color = encode(shade(v_color.rgb, n, v_world, v_shadow, v_flags.y), v_color.a);
}
)";

// What the key light sees: depth only.
const char* kMeshDepthVertex = R"(
uniform mat4 u_light_view_proj;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
void main() {
  gl_Position = u_light_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_position, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

// Stretches the quad's corners from -1..1 to a level square of half width i_disc.w around the
// shadow's centre. The lift of 0.004 keeps it from being coplanar with a level surface below.
const char* kShadowVertex = R"(
uniform mat4 u_view_proj;
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_disc;
layout(location = 2) in vec4 i_params;
out vec2 v_uv;
out float v_strength;
void main() {
  v_uv = a_corner;
  v_strength = i_params.x;
  vec3 p = i_disc.xyz + vec3(a_corner.x * i_disc.w, 0.004, a_corner.y * i_disc.w);
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// The opacity falls from the full strength at the centre to 0 at the disc's edge, so the quad's
// corners stay invisible. Halfway out, d2 is 0.25 and the factor is 0.75^1.5, about 0.65. Black
// needs no multiplying by alpha.
const char* kShadowFragment = R"(
in vec2 v_uv;
in float v_strength;
layout(location = 0) out vec4 o_color;
void main() {
  float d2 = dot(v_uv, v_uv);
  float a = v_strength * pow(max(1.0 - d2, 0.0), 1.5);
  o_color = vec4(0.0, 0.0, 0.0, a);
}
)";

void append(std::vector<float>& out, const engine::Vec4& v) {
  out.insert(out.end(), {v.x, v.y, v.z, v.w});
}

// Projected radii in pixels below which a round shape's coarser meshes look the same.
constexpr float kMidBelowPixels = 48.0f;
constexpr float kLowBelowPixels = 12.0f;

}  // namespace

CameraMatrices camera_matrices(const engine::Camera& camera, float aspect) {
  const engine::Node& n = camera.node();
  CameraMatrices m;
  m.position = n.position();
  // The node's scale is left out on purpose of the matrix: only position and rotation enter, so a
  // scaled parent does not stretch the view through its scale.
  const Mat4 camera_world = glm::translate(Mat4(1.0f), m.position) * glm::mat4_cast(n.rotation());
  // The scene looks along +Z in a left-handed frame; OpenGL along -Z in a right-handed one. The
  // mirror of Z turns one into the other and reverses the winding, hence glFrontFace(GL_CW).
  const Mat4 flip_z = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  // The inverse brings the world into the camera's frame, where a point 5 ahead has z = 5; the
  // flip then makes it -5, on the side that OpenGL's projection looks at.
  m.view = flip_z * glm::inverse(camera_world);
  // The limits keep the projection usable: an angle of 0 or 180 degrees, an aspect of 0, a near
  // plane at 0 or a far plane equal to the near one would each lead to a degenerate matrix.
  m.projection = glm::perspective(glm::radians(std::clamp(camera.field_of_view, 1.0f, 179.0f)),
                                  aspect > 0.0f ? aspect : 1.0f, std::max(camera.near_plane, 1e-4f),
                                  std::max(camera.far_plane, camera.near_plane + 1e-3f));
  return m;
}

// The GL context must still be current here. Names still at 0 were never created, as when init()
// failed early or never ran, and are passed over.
SceneRenderer::~SceneRenderer() {
  const GLuint buffers[] = {vertex_buffer_, index_buffer_, instance_buffer_, shadow_quad_,
                            shadow_instances_};
  for (GLuint b : buffers)
    if (b) glDeleteBuffers(1, &b);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (shadow_vao_) glDeleteVertexArrays(1, &shadow_vao_);
}

bool SceneRenderer::init(GlFlavour flavour, std::string* error) {
  auto build = [&](GlProgram& program, const char* name, const std::string& vertex,
                   const std::string& fragment) {
    if (program.build(flavour, vertex, fragment, error)) return true;
    if (error) *error = std::string(name) + " program: " + *error;
    return false;
  };
  if (!build(mesh_program_, "mesh", kMeshVertex, std::string(kLightGlsl) + kMeshFragment) ||
      !build(mesh_depth_program_, "mesh depth", kMeshDepthVertex, kDepthFragment) ||
      !build(shadow_program_, "blob shadow", kShadowVertex, kShadowFragment) ||
      !models_.init(flavour, error))
    return false;
  u_view_proj_ = mesh_program_.uniform("u_view_proj");
  u_shadow_offset_ = mesh_program_.uniform("u_shadow_offset");
  mesh_light_.find(mesh_program_.id());
  u_depth_light_view_proj_ = mesh_depth_program_.uniform("u_light_view_proj");
  u_shadow_view_proj_ = shadow_program_.uniform("u_view_proj");
  if (shadow_map_size_ > 0 && !shadow_map_.init(shadow_map_size_))
    engine::log_line("The key light's shadow map cannot be drawn here; blob shadows only");

  // Every shape in one vertex and one index buffer, indices absolute.
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (int s = 0; s < kMeshShapeCount; ++s)
    for (int d = 0; d < kMeshDetailCount; ++d) {
      const MeshData mesh =
          make_mesh(static_cast<engine::MeshShape>(s), static_cast<MeshDetail>(d));
      const auto base = static_cast<std::uint32_t>(vertices.size());
      ranges_[s][d].index_offset = indices.size() * sizeof(std::uint32_t);
      ranges_[s][d].index_count = static_cast<GLsizei>(mesh.indices.size());
      vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
      for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertex_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(sizeof(engine::Vec3)));
  glGenBuffers(1, &index_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &instance_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  for (GLuint a = 2; a < 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &shadow_vao_);
  glBindVertexArray(shadow_vao_);
  glGenBuffers(1, &shadow_quad_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), reinterpret_cast<void*>(0));
  glGenBuffers(1, &shadow_instances_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_instances_);
  for (GLuint a = 1; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, kShadowFloats * sizeof(float),
                          reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
  }
  glBindVertexArray(0);
  return check_gl("scene renderer setup") == GL_NO_ERROR;
}

// Starts the instance attributes at a group's first instance by moving their offsets, in place of
// a base instance in the draw call. With a stride of 96 bytes, group start 10 puts attribute 2 at
// byte 960 and the colour, attribute 6, at 1024. The pointers refer to whatever is bound to
// GL_ARRAY_BUFFER, so vao_ and instance_buffer_ must both be bound beforehand.
void SceneRenderer::bind_instances(std::size_t first_instance) const {
  const std::size_t stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 2; a < 8; ++a)
    glVertexAttribPointer(
        a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
        reinterpret_cast<void*>(first_instance * stride + (a - 2) * 4 * sizeof(float)));
}

void SceneRenderer::draw(const engine::World& world, int width, int height, FrameStats& stats) {
  const engine::Camera* camera = world.main_camera();
  clear(camera, width, height, stats);
  if (!camera || width <= 0 || height <= 0) return;

  const CameraMatrices cam =
      camera_matrices(*camera, static_cast<float>(width) / static_cast<float>(height));
  const Mat4 view_proj = cam.projection * cam.view;
  const SceneItems scene = collect_scene(world);
  const std::vector<MeshItem>& items = scene.meshes;
  const std::vector<Entry> entries = visible_in_order(items, cam, view_proj, height, stats);
  std::vector<Group> groups = batch(entries, stats);
  std::vector<Group> casters;
  const ShadowFit fit = shadow_map_.ready() ? fit_shadow(scene) : ShadowFit{};
  const Mat4& light_view_proj = fit.light_view_proj;
  const float ceiling = fit.ceiling - kCeilingFixtures;
  models_.prepare(scene.models, view_proj, cam.position, shadow_map_.ready(), ceiling, stats);
  if (shadow_map_.ready())
    casters = batch_casters(items, texel_metres(light_view_proj), ceiling, stats);
  // With nothing to cast, the map is neither drawn nor read.
  const bool shadows = shadow_map_.ready() && (!casters.empty() || models_.has_casters());
  send_instances();
  if (shadows && shadow_map_due(casters, light_view_proj))
    draw_shadow_map(casters, light_view_proj, stats);
  const ShadowLookup lookup = shadow_lookup(light_view_proj, shadows);
  begin_mesh_pass(cam, view_proj, light_view_proj, lookup);
  // Models before the primitives: the room shell, drawn last of all, then skips what they hide.
  models_.draw_opaque(view_proj, cam.position, light_view_proj, shadows, lookup.texel,
                      lookup.offset, kShadowUnit, stats);
  use_mesh_program();
  draw_groups(groups, false, stats);
  draw_shadows(place_blob_shadows(items, scene.models), view_proj, stats);
  draw_see_through(groups, stats);
  models_.draw_see_through(view_proj, cam.position, light_view_proj, shadows, lookup.texel,
                           lookup.offset, kShadowUnit, stats);
  finish_pass();
}

void SceneRenderer::clear(const engine::Camera* camera, int width, int height,
                          FrameStats& stats) const {
  const engine::Vec4 bg = camera ? camera->background : engine::Vec4(0.1f, 0.1f, 0.12f, 1.0f);
  glViewport(0, 0, width, height);
  glClearColor(bg.x, bg.y, bg.z, 1.0f);
  // The depth mask governs glClear too: with writes off, the old depths would survive the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ++stats.draw_calls;  // the clear
}

// What the camera sees, each at the detail its size on screen needs, in drawing order: opaque
// before see-through (far to near), then by layer, shape, detail and which faces to cull.
std::vector<SceneRenderer::Entry> SceneRenderer::visible_in_order(
    const std::vector<MeshItem>& items, const CameraMatrices& cam, const Mat4& view_proj,
    int height, FrameStats& stats) {
  const Frustum frustum(view_proj);
  // projection[1][1] is 1 / tan(half the field of view). At 1080 pixels high and 60 degrees this
  // gives about 935 pixels per unit at distance 1, so a sphere of radius 0.5 at distance 10 covers
  // about 47 pixels and gets the Mid mesh; at distance 50 it covers about 9 and gets Low.
  const float pixels_per_unit = static_cast<float>(height) * 0.5f * cam.projection[1][1];
  std::vector<Entry> entries;
  entries.reserve(items.size());
  for (const MeshItem& item : items) {
    const engine::MeshRenderer& m = *item.mesh;
    // Practically invisible meshes are dropped before the view test and do not count as culled.
    if (m.color.w <= 0.001f) continue;
    const Vec3 centre(item.model[3]);
    // The longest axis scales the bounding sphere, so an unevenly scaled shape still fits inside
    // it.
    const float scale =
        std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                  glm::length(Vec3(item.model[2]))});
    const float radius = unit_bounding_radius(m.shape) * scale;
    if (!frustum.sees(centre, radius)) {
      ++stats.culled;
      continue;
    }
    const float distance = glm::length(centre - cam.position);
    const float on_screen = radius * pixels_per_unit / std::max(distance, 1e-3f);
    const MeshDetail detail = on_screen < kLowBelowPixels   ? MeshDetail::Low
                              : on_screen < kMidBelowPixels ? MeshDetail::Mid
                                                            : MeshDetail::High;
    // A mirroring scale turns the winding round; a room shell shows its inner faces.
    const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
    const bool transparent = m.color.w < 0.999f;
    const int layer = m.inside_only ? 2 : m.shape == engine::MeshShape::Plane ? 1 : 0;
    // The two reasons for culling front faces cancel out: a mirrored room shell culls its back
    // faces like an ordinary solid. Opaque entries carry a distance of 0, as their order does not
    // depend on it.
    entries.push_back({&item, layer, static_cast<int>(m.shape), static_cast<int>(detail),
                       m.inside_only != mirrored, transparent, transparent ? distance : 0.0f});
  }
  // Blending depends on order, so see-through meshes go by distance first and by the other keys
  // only on a tie. For opaque ones the keys bring equal shapes together, which is what lets
  // batch() form long runs.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent && a.distance != b.distance) return a.distance > b.distance;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.shape != b.shape) return a.shape < b.shape;
    if (a.detail != b.detail) return a.detail < b.detail;
    return a.cull_front < b.cull_front;
  });
  return entries;
}

// Lays the entries' instance data out in order and cuts it into one draw call per run of the
// same shape, detail, culled faces and see-through.
std::vector<SceneRenderer::Group> SceneRenderer::batch(const std::vector<Entry>& entries,
                                                       FrameStats& stats) {
  instance_data_.clear();
  std::vector<Group> groups;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const engine::MeshRenderer& m = *e.item->mesh;
    for (int c = 0; c < 4; ++c) append(instance_data_, e.item->model[c]);
    append(instance_data_, m.color);
    // Walls and flat things get no rim: seen edge-on across a room they would glow.
    const bool rim = !m.inside_only && m.shape != engine::MeshShape::Plane;
    append(instance_data_,
           {m.unlit ? 1.0f : 0.0f, m.inside_only ? -1.0f : 1.0f, rim ? 1.0f : 0.0f, 0.0f});
    if (groups.empty() || groups.back().shape != e.shape || groups.back().detail != e.detail ||
        groups.back().cull_front != e.cull_front || groups.back().transparent != e.transparent)
      groups.push_back({e.shape, e.detail, e.cull_front, e.transparent, i, 0});
    ++groups.back().count;
  }
  stats.mesh_instances = static_cast<int>(entries.size());
  return groups;
}

// What casts into the shadow map: every opaque, lit mesh, seen or not (a lamp behind the camera
// still shadows the floor in front of it), round ones at the middle detail. Room shells and flat
// planes lie on what they would shadow, and are left out.
std::vector<SceneRenderer::Group> SceneRenderer::batch_casters(const std::vector<MeshItem>& items,
                                                               float texel_metres, float ceiling,
                                                               FrameStats& stats) {
  std::array<std::vector<const MeshItem*>, kMeshShapeCount> by_shape;
  for (const MeshItem& item : items) {
    const engine::MeshRenderer& m = *item.mesh;
    if (m.inside_only || m.unlit || m.color.w < 0.999f || m.shape == engine::MeshShape::Plane)
      continue;
    // What is thinner than a texel all round (a leg, a whisker) would only speckle the map.
    const float reach =
        std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                  glm::length(Vec3(item.model[2]))});
    if (reach < texel_metres || item.model[3].y > ceiling) continue;
    by_shape[static_cast<int>(m.shape)].push_back(&item);
  }
  std::vector<Group> groups;
  for (int shape = 0; shape < kMeshShapeCount; ++shape) {
    if (by_shape[shape].empty()) continue;
    const std::size_t first = instance_data_.size() / kInstanceFloats;
    for (const MeshItem* item : by_shape[shape]) {
      for (int c = 0; c < 4; ++c) append(instance_data_, item->model[c]);
      instance_data_.insert(instance_data_.end(), 8, 0.0f);
    }
    groups.push_back(
        {shape, static_cast<int>(MeshDetail::Low), false, false, first, by_shape[shape].size()});
    stats.shadow_casters += static_cast<int>(by_shape[shape].size());
  }
  return groups;
}

// The box the light must cover: the room shells when there are any, else everything there is,
// each by the box around it. The ceiling is a shell's top or the highest plane facing down.
SceneRenderer::ShadowFit SceneRenderer::fit_shadow(const SceneItems& scene) const {
  const std::vector<MeshItem>& items = scene.meshes;
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any_shell = false;
  for (const MeshItem& item : items) any_shell = any_shell || item.mesh->inside_only;
  for (const MeshItem& item : items) {
    if (any_shell != item.mesh->inside_only) continue;
    const Vec3 unit = unit_half_extents(item.mesh->shape);
    Vec3 half(0.0f);
    for (int c = 0; c < 3; ++c) half += glm::abs(Vec3(item.model[c])) * unit[c];
    lo = glm::min(lo, Vec3(item.model[3]) - half);
    hi = glm::max(hi, Vec3(item.model[3]) + half);
  }
  if (!any_shell)
    for (const ModelItem& item : scene.models) {
      const Mat4 place = bounds_placement(item);
      for (const engine::ModelPart& part : item.model->parts) {
        if (!part.mesh) continue;
        const Vec3 centre(
            place * engine::Vec4((part.mesh->bounds_min + part.mesh->bounds_max) * 0.5f, 1.0f));
        const Vec3 extent = (part.mesh->bounds_max - part.mesh->bounds_min) * 0.5f;
        Vec3 half(0.0f);
        for (int c = 0; c < 3; ++c) half += glm::abs(Vec3(place[c])) * extent[c];
        lo = glm::min(lo, centre - half);
        hi = glm::max(hi, centre + half);
      }
    }
  if (lo.x > hi.x) return {};
  ShadowFit fit{fit_light_to_box(light_rig().key_dir, lo, hi),
                any_shell ? hi.y : std::numeric_limits<float>::max()};
  bool ceiling_plane = false;
  for (const MeshItem& item : items)
    if (!any_shell && item.mesh->shape == engine::MeshShape::Plane && item.model[1].y < 0.0f) {
      fit.ceiling = ceiling_plane ? std::max(fit.ceiling, item.model[3].y) : item.model[3].y;
      ceiling_plane = true;
    }
  return fit;
}

// Sends this frame's instances, seen and casting alike.
void SceneRenderer::send_instances() const {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  // Orphan last frame's storage so the upload never waits for the GPU.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_data_.size() * sizeof(float)),
               nullptr, GL_STREAM_DRAW);
  // Nothing to send is skipped: WebGL reads a length of 0 as "the rest of the source".
  if (!instance_data_.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(instance_data_.size() * sizeof(float)),
                    instance_data_.data());
}

// Depth from the key light, both faces (a box's far side is what a thin lid would miss), pushed
// back by its slope so lit faces do not shadow themselves.
void SceneRenderer::draw_shadow_map(const std::vector<Group>& casters, const Mat4& light_view_proj,
                                    FrameStats& stats) {
  shadow_map_.begin();
  stats.shadow_map_drawn = true;
  ++stats.draw_calls;  // the clear
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(mesh_depth_program_.id());
  glUniformMatrix4fv(u_depth_light_view_proj_, 1, GL_FALSE, &light_view_proj[0][0]);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  for (const Group& g : casters) {
    bind_instances(g.first);
    const ShapeRange& r = ranges_[g.shape][g.detail];
    glDrawElementsInstanced(GL_TRIANGLES, r.index_count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(r.index_offset), static_cast<GLsizei>(g.count));
    ++stats.draw_calls;
  }
  models_.draw_depth(light_view_proj, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadow_map_.end();
}

// The map spans its box's width: 2 over the scale of the light's first row.
float SceneRenderer::texel_metres(const Mat4& light_view_proj) const {
  const float scale =
      glm::length(Vec3(light_view_proj[0][0], light_view_proj[1][0], light_view_proj[2][0]));
  return scale > 0.0f && shadow_map_.size() > 0
             ? 2.0f / scale / static_cast<float>(shadow_map_.size())
             : 0.0f;
}

// The lookup moves off the surface by a texel or more (the shaders add more where the light
// grazes).
SceneRenderer::ShadowLookup SceneRenderer::shadow_lookup(const Mat4& light_view_proj,
                                                         bool shadows) const {
  if (!shadows) return {};
  return {1.0f / static_cast<float>(shadow_map_.size()), texel_metres(light_view_proj)};
}

// Whether the map must be drawn again: something cast moved, came or went, or the room changed.
// While things move it is drawn every other frame, a frame's lag nobody sees, at half the cost; a
// still scene keeps its map.
bool SceneRenderer::shadow_map_due(const std::vector<Group>& casters, const Mat4& light_view_proj) {
  Signature signature;
  signature.add(&light_view_proj[0][0], 16);
  if (!casters.empty()) {
    const std::size_t first = casters.front().first * kInstanceFloats;
    signature.add(instance_data_.data() + first, instance_data_.size() - first);
  }
  models_.sign_casters(signature);
  const bool room_changed = light_view_proj != shadow_fit_;
  const bool moved = signature.value != shadow_signature_;
  const bool due = room_changed || (moved && shadow_map_skipped_);
  shadow_map_skipped_ = moved && !due;
  if (due) {
    shadow_signature_ = signature.value;
    shadow_fit_ = light_view_proj;
  }
  return due;
}

// Readies the mesh pass: depth, culling, the light rig and the shadow map on its unit.
void SceneRenderer::begin_mesh_pass(const CameraMatrices& cam, const Mat4& view_proj,
                                    const Mat4& light_view_proj, const ShadowLookup& lookup) const {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  const bool shadows = lookup.texel > 0.0f;
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadow_map_.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(mesh_program_.id());
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, &view_proj[0][0]);
  glUniform1f(u_shadow_offset_, lookup.offset);
  mesh_light_.set(cam.position, light_view_proj, shadows, lookup.texel, kShadowUnit);
}

void SceneRenderer::use_mesh_program() const {
  glUseProgram(mesh_program_.id());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
}

void SceneRenderer::draw_groups(const std::vector<Group>& groups, bool transparent,
                                FrameStats& stats) const {
  // Runs twice per frame over the same groups, once for each value of transparent. The caller must
  // have bound the mesh program, vao_ and instance_buffer_, and set blending and depth writes to
  // suit.
  for (const Group& g : groups) {
    if (g.transparent != transparent) continue;
    glCullFace(g.cull_front ? GL_FRONT : GL_BACK);
    bind_instances(g.first);
    const ShapeRange& r = ranges_[g.shape][g.detail];
    glDrawElementsInstanced(GL_TRIANGLES, r.index_count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(r.index_offset), static_cast<GLsizei>(g.count));
    ++stats.draw_calls;
    stats.triangles += static_cast<long>(r.index_count / 3) * static_cast<long>(g.count);
  }
}

// Shadows lie on what was just drawn: blended, no depth writes, pulled towards the eye. Blending
// stays on for the see-through pass.
void SceneRenderer::draw_shadows(const std::vector<BlobShadow>& shadows, const Mat4& view_proj,
                                 FrameStats& stats) {
  // This state is set even when there are no shadows, because the see-through pass that follows
  // relies on it. Returning earlier would draw those meshes unblended and let them write depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (shadows.empty()) return;
  shadow_data_.clear();
  for (const BlobShadow& s : shadows) {
    append(shadow_data_, {s.centre, s.radius});
    append(shadow_data_, {s.strength, 0.0f, 0.0f, 0.0f});
  }
  // The flat quad is to be drawn whichever way its winding turns out, so culling goes off here and
  // back on below for the see-through meshes.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values move the shadow's depth towards the viewer. The first grows with the surface's
  // slope and the second is a constant step, so the shadow wins the depth test against the floor
  // it lies on.
  glPolygonOffset(-1.0f, -2.0f);
  glUseProgram(shadow_program_.id());
  glUniformMatrix4fv(u_shadow_view_proj_, 1, GL_FALSE, &view_proj[0][0]);
  glBindVertexArray(shadow_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow_data_.size() * sizeof(float)),
               shadow_data_.data(), GL_STREAM_DRAW);
  // The six corners are repeated once per shadow, with the disc and strength taken from the
  // instance buffer.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
  ++stats.draw_calls;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  stats.shadows = static_cast<int>(shadows.size());
}

// The see-through meshes last, over the shadows, then the state the UI pass expects.
void SceneRenderer::draw_see_through(const std::vector<Group>& groups, FrameStats& stats) const {
  glUseProgram(mesh_program_.id());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  draw_groups(groups, true, stats);
}

// The state the UI pass expects.
void SceneRenderer::finish_pass() const {
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace render
