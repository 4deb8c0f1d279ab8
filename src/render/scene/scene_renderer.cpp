/*
 * Draws one frame of the 3D scene with instancing. The collected meshes are culled, given a level
 * of detail and sorted, then packed into one array of instance floats that is cut into groups,
 * each becoming one draw call. Opaque groups go first and fill the depth buffer, blob shadows are
 * blended onto them, and see-through groups come last. The steps hand GL state to each other
 * (bound program, vertex array, buffer, blending, depth writes), so their order matters. The shape
 * buffers and their ranges are built once in init, which must succeed before drawing.
 */
#include "render/scene/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/scene/scene_collect.h"

namespace desktop {

namespace {

using engine::Mat4;
using engine::Vec3;

// Six vec4s per instance. The count has to agree with what batch() appends and with attributes 2
// to 7 in the mesh vertex shader, or each later instance reads shifted data.
constexpr int kInstanceFloats = 24;  // model (4 x vec4), colour, params
// Two vec4s per shadow, matching what draw_shadows() appends and attributes 1 and 2 of the shadow
// vertex shader.
constexpr int kShadowFloats = 8;     // centre + radius, strength + padding

// Lighting is per vertex: flat-sided furniture loses nothing and a software rasteriser saves a lot.
const char* kMeshVertex = R"(
uniform mat4 u_view_proj;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_fill_dir;
uniform vec3 u_fill_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_params;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 world = model * vec4(a_position, 1.0);
  // Inverse-transpose of rotation times scale, without an inverse: divide by the squared scales.
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  vec3 n = normalize(mat3(model) * (a_normal / max(s2, vec3(1e-8))));
  n *= i_params.y;
  float diffuse = max(dot(n, u_light_dir), 0.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  float fill = max(dot(n, u_fill_dir), 0.0);
  vec3 lit = i_color.rgb * (ambient + u_light_color * diffuse + u_fill_color * fill);
  vec3 rgb = mix(lit, i_color.rgb, i_params.x);
  v_color = vec4(rgb * i_color.a, i_color.a);
  gl_Position = u_view_proj * world;
}
)";

// The colour arrives already multiplied by its alpha, which is why the blend function set in
// draw_shadows() takes the source with factor GL_ONE.
const char* kMeshFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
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

// The six planes of the view volume, from the combined matrix, pointing inwards.
struct Frustum {
  // xyz is the unit normal and w the offset, so dot(xyz, point) + w is the signed distance,
  // positive on the inner side.
  engine::Vec4 planes[6];

  // In clip space a visible point has -w <= x <= w, and likewise for y and z. Each inequality is a
  // sum or difference of the matrix's last row and another row. GLM indexes by column first, so
  // the lambda gathers a row across the four columns.
  explicit Frustum(const Mat4& m) {
    auto row = [&](int i) { return engine::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const engine::Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const engine::Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing by the normal's length turns the plane's result into scene units, so that sees()
    // can compare it with a radius.
    for (int i = 0; i < 6; ++i) planes[i] = raw[i] / std::max(glm::length(Vec3(raw[i])), 1e-9f);
  }
  // Rejects a sphere only if it lies wholly behind one plane. One just outside a corner of the
  // view can still pass, which costs some drawing but loses no visible mesh.
  bool sees(const Vec3& centre, float radius) const {
    for (const engine::Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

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

// Needs a current GL context. A program that fails to build ends the setup before any buffer
// exists.
bool SceneRenderer::init(GlFlavour flavour, std::string* error) {
  if (!mesh_program_.build(flavour, kMeshVertex, kMeshFragment, error)) return false;
  if (!shadow_program_.build(flavour, kShadowVertex, kShadowFragment, error)) return false;
  u_view_proj_ = mesh_program_.uniform("u_view_proj");
  u_light_dir_ = mesh_program_.uniform("u_light_dir");
  u_light_color_ = mesh_program_.uniform("u_light_color");
  u_fill_dir_ = mesh_program_.uniform("u_fill_dir");
  u_fill_color_ = mesh_program_.uniform("u_fill_color");
  u_sky_ = mesh_program_.uniform("u_sky");
  u_ground_ = mesh_program_.uniform("u_ground");
  u_shadow_view_proj_ = shadow_program_.uniform("u_view_proj");

  // Every shape in one vertex and one index buffer, indices absolute.
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  // The enum values serve as array indexes here and again in visible_in_order(), so the shapes
  // must be numbered from 0 to kMeshShapeCount - 1 and the details likewise.
  for (int s = 0; s < kMeshShapeCount; ++s)
    for (int d = 0; d < kMeshDetailCount; ++d) {
      const MeshData mesh =
          make_mesh(static_cast<engine::MeshShape>(s), static_cast<MeshDetail>(d));
      // Each mesh numbers its vertices from 0. If 24 vertices are already stored, its index 0
      // becomes 24, and drawing then needs no base vertex.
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
  // The vertex array object remembers this binding, so it must be made while vao_ is bound. The
  // draw calls then find the indices by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // Attributes 2 to 7 advance once per instance instead of once per vertex. Their pointers are not
  // set here, since bind_instances() sets them anew for each group.
  glGenBuffers(1, &instance_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  for (GLuint a = 2; a < 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  // Two triangles that make up the square from -1 to 1, drawn without an index buffer.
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
  // Unbinding keeps later buffer and attribute calls elsewhere from changing this vertex array.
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
  // The clear has already happened, so a world without a camera still shows a plain background
  // rather than the last frame. The check also keeps a height of 0 out of the aspect ratio's
  // division.
  if (!camera || width <= 0 || height <= 0) return;

  const CameraMatrices cam =
      camera_matrices(*camera, static_cast<float>(width) / static_cast<float>(height));
  const Mat4 view_proj = cam.projection * cam.view;
  const std::vector<MeshItem> items = collect_meshes(world);
  const std::vector<Entry> entries = visible_in_order(items, cam, view_proj, height, stats);
  const std::vector<Group> groups = batch(entries, stats);
  upload_instances(view_proj);
  draw_groups(groups, false, stats);
  // Shadows are placed from all collected items, not just the visible ones, so a caster outside
  // the view can still drop its shadow into it.
  draw_shadows(place_blob_shadows(items), view_proj, stats);
  draw_see_through(groups, stats);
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
  // The vector keeps its capacity when cleared, so later frames of similar size need no new
  // allocation.
  instance_data_.clear();
  std::vector<Group> groups;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const engine::MeshRenderer& m = *e.item->mesh;
    for (int c = 0; c < 4; ++c) append(instance_data_, e.item->model[c]);
    append(instance_data_, m.color);
    // The shader reads x as the blend from lit to plain colour and y as the normal's sign, which
    // turns a shell's normals inwards to light its inner faces. The last two only pad the vec4.
    append(instance_data_, {m.unlit ? 1.0f : 0.0f, m.inside_only ? -1.0f : 1.0f, 0.0f, 0.0f});
    // Only neighbours are merged. Box, box, sphere gives one group with first 0 and count 2 and
    // another with first 2 and count 1. See-through meshes sorted as box, sphere, box stay three
    // groups, since merging the boxes would break the distance order.
    if (groups.empty() || groups.back().shape != e.shape || groups.back().detail != e.detail ||
        groups.back().cull_front != e.cull_front || groups.back().transparent != e.transparent)
      groups.push_back({e.shape, e.detail, e.cull_front, e.transparent, i, 0});
    ++groups.back().count;
  }
  stats.mesh_instances = static_cast<int>(entries.size());
  return groups;
}

// Readies the mesh pass (depth, culling, lights) and sends this frame's instances.
void SceneRenderer::upload_instances(const Mat4& view_proj) const {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Follows from the mirrored Z in camera_matrices(): triangles that would face the viewer
  // counter-clockwise arrive clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  // Uniform calls act on the program in use, so it has to be selected before them.
  glUseProgram(mesh_program_.id());
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, &view_proj[0][0]);
  // A key light from above and behind the usual view, a weak fill from the other side and a
  // hemisphere of sky and floor bounce: a room lit softly from the window and the ceiling.
  const Vec3 key = glm::normalize(Vec3(0.4f, 0.8f, -0.45f));
  // Both vectors point from the surface towards the light, because the shader takes their dot
  // product with the normal as brightness. They must be unit length for the same reason.
  const Vec3 fill = glm::normalize(Vec3(-0.6f, 0.35f, 0.7f));
  glUniform3f(u_light_dir_, key.x, key.y, key.z);
  glUniform3f(u_light_color_, 0.5f, 0.48f, 0.44f);
  glUniform3f(u_fill_dir_, fill.x, fill.y, fill.z);
  glUniform3f(u_fill_color_, 0.2f, 0.21f, 0.24f);
  glUniform3f(u_sky_, 0.64f, 0.65f, 0.7f);
  glUniform3f(u_ground_, 0.44f, 0.41f, 0.4f);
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
  // The shadow pass leaves its own program, vertex array and buffer bound. All three are put back
  // before draw_groups(), whose attribute pointers would otherwise point into the shadow data. The
  // mesh uniforms and instances sent earlier in the frame are still in place.
  glUseProgram(mesh_program_.id());
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  draw_groups(groups, true, stats);

  // Depth writes come back on after the blended passes, while blending itself is left enabled.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

}  // namespace desktop
