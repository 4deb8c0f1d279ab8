/*
 * Draws models part by part, into the shadow map and then in colour. prepare comes first in a
 * frame: it culls the items, computes joint matrices and sorts the parts into lists of casters,
 * opaque and blended draws, which sign_casters and the three draw methods then read. The lists
 * point into the caller's models, so these must stay alive and in place until the last draw.
 * Meshes and textures are uploaded when a draw first needs them, kept by id, and removed by a
 * periodic sweep once their source is gone.
 */
#include "render/scene/model_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "render/scene/frustum.h"

namespace render {

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// The sum 3 + 3 + 4 + 2 + 4 + 4, or 80 bytes per vertex. It must agree with the values written and
// the attribute sizes in mesh, and with the shader's input locations.
constexpr int kVertexFloats = 20;  // position, normal, colour, uv, joints, weights
// The shadow map has to be on another unit, because GL refuses to draw when two samplers of
// different types share one.
constexpr int kTextureUnit = 0;

// Skinned parts land in the scene from their joints; the others by their node. Everything here is
// linear already: the materials and overrides as the loader gives them.
const char* kModelVertex = R"(
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform mat4 u_model;
uniform float u_skinned;
uniform vec4 u_joints[192];
uniform float u_shadow_offset;
uniform vec3 u_key_dir;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_shadow;
out vec4 v_color;
out vec2 v_uv;
void main() {
  vec3 world;
  vec3 n;
  if (u_skinned > 0.5) {
    ivec4 j = ivec4(a_joints + 0.5) * 3;
    vec4 w = a_weights;
    vec4 r0 = w.x * u_joints[j.x] + w.y * u_joints[j.y] + w.z * u_joints[j.z] + w.w * u_joints[j.w];
    vec4 r1 = w.x * u_joints[j.x + 1] + w.y * u_joints[j.y + 1] + w.z * u_joints[j.z + 1] +
              w.w * u_joints[j.w + 1];
    vec4 r2 = w.x * u_joints[j.x + 2] + w.y * u_joints[j.y + 2] + w.z * u_joints[j.z + 2] +
              w.w * u_joints[j.w + 2];
    vec4 p = vec4(a_position, 1.0);
    world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    n = vec3(dot(r0.xyz, a_normal), dot(r1.xyz, a_normal), dot(r2.xyz, a_normal));
  } else {
    world = (u_model * vec4(a_position, 1.0)).xyz;
    mat3 m = mat3(u_model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    n = m * (a_normal / max(s2, vec3(1e-8)));
  }
  n = normalize(n);
  v_world = world;
  v_normal = n;
  vec4 s = u_light_view_proj * vec4(world + n * (u_shadow_offset * (1.0 + 3.0 * (1.0 - abs(dot(n, u_key_dir))))), 1.0);
  v_shadow = s.xyz * 0.5 + 0.5;
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// A picture is sRGB-encoded and read back linear by its texture format.
const char* kModelFragment = R"(
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_textured;
uniform float u_two_sided;
uniform float u_rim;
uniform mediump sampler2D u_texture;
#ifdef MASKED
uniform float u_cutoff;
#endif
in vec3 v_world;
in vec3 v_normal;
in vec3 v_shadow;
in vec4 v_color;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 base = u_color * v_color;
  if (u_textured > 0.5) base *= texture(u_texture, v_uv);
#ifdef MASKED
  if (base.a < u_cutoff) discard;
  base.a = 1.0;
#endif
  vec3 n = normalize(v_normal);
  if (u_two_sided > 0.5 && !gl_FrontFacing) n = -n;
  o_color = encode(shade(base.rgb, n, v_world, v_shadow, u_rim) + u_emissive, base.a);
}
)";

// Depth is written without any fragment code, so this shader has no outputs.
const char* kDepthFragment = R"(
void main() {}
)";

// A tint that fades the model makes its opaque and masked parts see-through too. The margin below
// 1 keeps rounding in a finished fade from leaving a model in the blended list.
bool see_through(const engine::ModelRenderer& r, const engine::Material& m) {
  return m.blend == engine::BlendMode::Blend || r.tint.w < 0.999f;
}

// A sphere around the item's parts in the scene; skinned limbs may reach past their bind pose.
bool in_view(const ModelItem& item, const Frustum& frustum, Vec3* centre_out) {
  // The box starts inside out, so the first part's bounds replace both corners.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const engine::ModelPart& part : item.model->parts) {
    lo = glm::min(lo, part.mesh->bounds_min);
    hi = glm::max(hi, part.mesh->bounds_max);
  }
  const Mat4 place = bounds_placement(item);
  const Vec3 centre(place * Vec4((lo + hi) * 0.5f, 1.0f));
  // The longest of the three axes is used, so a sphere still covers a model scaled unevenly: with
  // scales 1, 3 and 1, a radius of 0.5 becomes 1.5.
  const float scale = std::max(
      {glm::length(Vec3(place[0])), glm::length(Vec3(place[1])), glm::length(Vec3(place[2]))});
  const float reach = item.model->skinned() ? 1.5f : 1.0f;
  *centre_out = centre;
  // Half the box's diagonal reaches its corners from the centre. The centre also goes back to
  // prepare, which uses it for the shadow ceiling and for sorting.
  return frustum.sees(centre, glm::length(hi - lo) * 0.5f * scale * reach);
}

}  // namespace

void ModelPass::Program::find() {
  // A program lacks some of these names, the depth program most of the material ones. Their
  // locations are -1, and GL ignores writes there.
  const GLuint id = program.id();
  view_proj = glGetUniformLocation(id, "u_view_proj");
  model = glGetUniformLocation(id, "u_model");
  skinned = glGetUniformLocation(id, "u_skinned");
  joints = glGetUniformLocation(id, "u_joints");
  color = glGetUniformLocation(id, "u_color");
  emissive = glGetUniformLocation(id, "u_emissive");
  textured = glGetUniformLocation(id, "u_textured");
  texture = glGetUniformLocation(id, "u_texture");
  cutoff = glGetUniformLocation(id, "u_cutoff");
  shadow_offset = glGetUniformLocation(id, "u_shadow_offset");
  two_sided = glGetUniformLocation(id, "u_two_sided");
  rim = glGetUniformLocation(id, "u_rim");
  light.find(id);
}

ModelPass::~ModelPass() {
  // Deleting these needs the GL context they were made in to be current.
  for (auto& [id, m] : meshes_) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteVertexArrays(1, &m.vao);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
}

bool ModelPass::init(GlFlavour flavour, std::string* error) {
  auto build = [&](Program& p, const char* name, const std::string& fragment) {
    if (!p.program.build(flavour, kModelVertex, fragment, error)) {
      // The program's name goes in front of the build's own message, so that a failure tells which
      // of the three did not build.
      if (error) *error = std::string(name) + " program: " + *error;
      return false;
    }
    p.find();
    return true;
  };
  // The programs share one vertex shader, and building stops at the first failure, so error
  // describes that one. The masked variant is the same fragment code with MASKED defined ahead of
  // it.
  return build(lit_, "model", std::string(kLightGlsl) + kModelFragment) &&
         build(masked_, "masked model",
               std::string("#define MASKED\n") + kLightGlsl + kModelFragment) &&
         build(depth_, "model depth", kDepthFragment);
}

const ModelPass::GpuMesh* ModelPass::mesh(
    const std::shared_ptr<const engine::MeshGeometry>& geometry) {
  // A null return tells draw_list to skip the part.
  if (!geometry || geometry->positions.empty() || geometry->indices.empty()) return nullptr;
  auto found = meshes_.find(geometry->id);
  if (found != meshes_.end()) return &found->second;

  const engine::MeshGeometry& g = *geometry;
  const std::size_t n = g.positions.size();
  std::vector<float> data(n * kVertexFloats);
  for (std::size_t i = 0; i < n; ++i) {
    float* v = &data[i * kVertexFloats];
    // Attributes a mesh lacks get neutral values: a normal pointing up, white, uv 0 and full
    // weight on joint 0. White leaves the material's colour unchanged, since the shader multiplies
    // the two.
    const Vec3 normal = i < g.normals.size() ? g.normals[i] : Vec3(0.0f, 1.0f, 0.0f);
    const Vec4 colour = i < g.colors.size() ? g.colors[i] : Vec4(1.0f);
    const engine::Vec2 uv = i < g.uvs.size() ? g.uvs[i] : engine::Vec2(0.0f);
    const glm::u16vec4 joints = i < g.joints.size() ? g.joints[i] : glm::u16vec4(0);
    const Vec4 weights = i < g.weights.size() ? g.weights[i] : Vec4(1.0f, 0.0f, 0.0f, 0.0f);
    const float values[kVertexFloats] = {
        g.positions[i].x, g.positions[i].y, g.positions[i].z, normal.x, normal.y, normal.z,
        colour.x, colour.y, colour.z, colour.w, uv.x, uv.y,
        // A joint index past the palette reads joint 0 rather than outside the array.
        static_cast<float>(joints.x < kMaxModelJoints ? joints.x : 0),
        static_cast<float>(joints.y < kMaxModelJoints ? joints.y : 0),
        static_cast<float>(joints.z < kMaxModelJoints ? joints.z : 0),
        static_cast<float>(joints.w < kMaxModelJoints ? joints.w : 0), weights.x, weights.y,
        weights.z, weights.w};
    std::copy(std::begin(values), std::end(values), v);
  }
  // Indices past the vertices would read outside the buffer; such a mesh is not drawn.
  for (std::uint32_t index : g.indices)
    if (index >= n) {
      engine::log_line("A model mesh names a vertex it does not have; it is not drawn");
      return nullptr;
    }

  // No GL object exists before this point, so the early returns above have nothing to release.
  GpuMesh m;
  // The source is later tested with expired(), so this entry does not keep the geometry alive; it
  // lets drop_unused notice when the geometry has gone.
  m.source = geometry;
  m.index_count = static_cast<GLsizei>(g.indices.size());
  glGenVertexArrays(1, &m.vao);
  // The vertex array records the attribute layout and the index buffer bound while it is current,
  // so it is bound before them and released after them.
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // Components per attribute, in the order of the shader's locations. They start at floats 0, 3,
  // 6, 10, 12 and 16, so uv begins 40 bytes into a vertex.
  const int sizes[] = {3, 3, 4, 2, 4, 4};
  std::size_t offset = 0;
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kVertexFloats * sizeof(float),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[a]);
  }
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)), g.indices.data(),
               GL_STATIC_DRAW);
  // Unbinding first protects the recorded index buffer from later element buffer bindings.
  glBindVertexArray(0);
  return &meshes_.emplace(g.id, m).first->second;
}

GLuint ModelPass::texture(const std::shared_ptr<const engine::TexturePixels>& pixels) {
  // The byte count must match the size exactly, 16 bytes for a 2x2 picture, or the upload would
  // read past the data. The 0 returned makes draw_list use the plain material colour.
  if (!pixels || pixels->width <= 0 || pixels->height <= 0 ||
      pixels->rgba.size() !=
          static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height) * 4)
    return 0;
  auto found = textures_.find(pixels->id);
  if (found != textures_.end()) return found->second.id;
  GpuTexture t;
  t.source = pixels;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // This format converts colour from sRGB to linear when sampled, which shade expects, and leaves
  // alpha as it is.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, pixels->width, pixels->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels->rgba.data());
  // The mipmaps are derived from the level just uploaded, and the minifying filter below needs
  // them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_.emplace(pixels->id, t);
  return t.id;
}

// The item's joint rows, or -1 to draw it unskinned (not skinned, a joint gone, too many joints).
int ModelPass::palette(const ModelItem& item) {
  const engine::ModelRenderer& r = *item.model;
  if (!r.skinned()) return -1;
  if (r.joints.size() > static_cast<std::size_t>(kMaxModelJoints)) {
    // Static, so the message appears once per run rather than in each frame for each such model.
    static bool told = false;
    if (!told)
      engine::log_line("A skinned model has more joints than the renderer takes; drawn unskinned");
    told = true;
    return -1;
  }
  // The slot is claimed only by the increment at the end. If a joint turns out to be gone, the
  // next skinned item reuses the half-filled rows.
  const auto slot = static_cast<int>(palette_count_);
  // Slots from earlier frames stay in place and are refilled, which reuses their memory.
  if (palette_count_ == palettes_.size()) palettes_.emplace_back();
  std::vector<Vec4>& rows = palettes_[palette_count_];
  rows.clear();
  for (std::size_t j = 0; j < r.joints.size(); ++j) {
    const engine::Node* joint = r.joints[j].get();
    if (!joint) return -1;
    // The inverse bind matrix takes a vertex from the mesh's space into the joint's, and the
    // joint's world matrix takes it on into the scene. A joint without one gets the identity.
    const Mat4 m =
        joint->world_matrix() * (j < r.inverse_bind.size() ? r.inverse_bind[j] : Mat4(1.0f));
    // The fourth row of such a matrix is 0, 0, 0, 1, so three rows are enough. The shader's 192
    // rows hold 64 joints, and joint 5 starts at row 15.
    for (int row = 0; row < 3; ++row) rows.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
  }
  ++palette_count_;
  return slot;
}

void ModelPass::prepare(const std::vector<ModelItem>& models, const Mat4& view_proj,
                        const Vec3& eye, bool shadows, float ceiling, FrameStats& stats) {
  opaque_.clear();
  blended_.clear();
  casters_.clear();
  // This frees the palette slots of the previous frame, whose draws have just been cleared along
  // with their indices into them.
  palette_count_ = 0;
  const Frustum frustum(view_proj);
  for (const ModelItem& item : models) {
    const engine::ModelRenderer& r = *item.model;
    if (r.tint.w <= 0.001f) continue;
    Vec3 centre;
    const bool seen = in_view(item, frustum, &centre);
    // A model outside the view can still throw a shadow into it, so casting is decided apart from
    // being seen. Models centred above the ceiling cast none.
    const bool casts = shadows && r.casts_shadow && centre.y <= ceiling;
    if (!seen && !casts) {
      ++stats.culled;
      continue;
    }
    // Worked out once per item, after culling, and shared by its parts.
    const int joints = palette(item);
    const float distance = glm::length(centre - eye);
    for (const engine::ModelPart& part : r.parts) {
      if (!part.mesh || !part.material) continue;
      // The distance is that of the whole item, so its parts tie when the blended list is sorted.
      const Draw d{&item, &part, joints, distance};
      const bool clear = see_through(r, *part.material);
      // See-through parts cast no shadow, because the depth pass could only give them a solid one.
      if (casts && !clear) casters_.push_back(d);
      if (!seen) continue;
      (clear ? blended_ : opaque_).push_back(d);
      ++stats.mesh_instances;
    }
    // An item kept only for its shadow still counts as culled from the view.
    if (!seen) ++stats.culled;
  }
  // Masked parts together, then by mesh, so a run of the same mesh keeps its buffers bound.
  std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) {
    const bool am = a.part->material->blend == engine::BlendMode::Mask;
    const bool bm = b.part->material->blend == engine::BlendMode::Mask;
    if (am != bm) return !am;
    return a.part->mesh->id < b.part->mesh->id;
  });
  // Blending needs the far parts drawn first. A stable sort keeps the parts of one item in the
  // model's order, so they do not swap from frame to frame.
  std::stable_sort(blended_.begin(), blended_.end(),
                   [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  // Counts parts rather than models, as mesh_instances does.
  stats.shadow_casters += static_cast<int>(casters_.size());
  // The sweep runs on every 120th call, here between frames' draws, when no draw is relying on an
  // uploaded mesh.
  if (++frames_since_sweep_ >= 120) drop_unused();
}

// Feeds in what decides the casters' shapes in the shadow map: mesh id and pose, in list order. It
// reads the lists and palettes, so it belongs after prepare.
void ModelPass::sign_casters(Signature& signature) const {
  for (const Draw& d : casters_) {
    const float id = static_cast<float>(d.part->mesh->id);
    signature.add(&id, 1);
    // An unskinned part is placed by its 16 matrix floats. A skinned one is placed by its joints,
    // so all its rows go in: 10 joints make 30 rows, or 120 floats.
    if (d.joints < 0) {
      signature.add(&d.item->world[0][0], 16);
    } else {
      const std::vector<Vec4>& rows = palettes_[static_cast<std::size_t>(d.joints)];
      signature.add(&rows[0][0], rows.size() * 4);
    }
  }
}

void ModelPass::begin(Program& p, const Mat4& view_proj, const Vec3& eye,
                      const Mat4& light_view_proj, bool shadows, float shadow_texel,
                      float shadow_offset, int shadow_unit) const {
  // Uniform writes go to the program in use, so this comes before the others.
  glUseProgram(p.program.id());
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, &view_proj[0][0]);
  // The shader moves the shadow lookup along the normal by this amount, once where the surface
  // faces the key light and up to four times where it is edge-on, which keeps surfaces from
  // shadowing themselves.
  glUniform1f(p.shadow_offset, shadow_offset);
  glUniform1i(p.texture, kTextureUnit);
  p.light.set(eye, light_view_proj, shadows, shadow_texel, shadow_unit);
}

void ModelPass::draw_list(const std::vector<Draw>& list, Program& p, FrameStats& stats) {
  // The depth pass skips materials and leaves face culling as the caller set it.
  const bool depth = &p == &depth_;
  GLuint bound_vao = 0;
  // Neither a slot nor the -1 of unskinned parts, so the first draw sets the skinning uniforms in
  // any case.
  int bound_palette = -2;
  const ModelItem* placed = nullptr;
  for (const Draw& d : list) {
    const GpuMesh* gpu = mesh(d.part->mesh);
    if (!gpu) continue;
    const engine::ModelRenderer& r = *d.item->model;
    const engine::Material& material = *d.part->material;
    // The opaque list is walked once per colour program, and each takes its own parts: cut-out
    // ones go to masked_, the rest to lit_. A cut-out part that is fading counts as see-through
    // and is drawn by lit_, without the cutoff.
    if (&p != &depth_ && (&p == &masked_) != (material.blend == engine::BlendMode::Mask &&
                                              !see_through(r, material)))
      continue;
    // Skinned items have separate slots, so the rows are uploaded once per item, while
    // neighbouring unskinned items share -1 and skip this.
    if (d.joints != bound_palette) {
      glUniform1f(p.skinned, d.joints >= 0 ? 1.0f : 0.0f);
      if (d.joints >= 0) {
        const std::vector<Vec4>& rows = palettes_[static_cast<std::size_t>(d.joints)];
        glUniform4fv(p.joints, static_cast<GLsizei>(rows.size()), &rows[0][0]);
      }
      bound_palette = d.joints;
    }
    if (placed != d.item) {
      glUniformMatrix4fv(p.model, 1, GL_FALSE, &d.item->world[0][0]);
      placed = d.item;
    }
    // A mirroring node turns the winding round; a skinned part's joints decide its own.
    const bool mirrored = d.joints < 0 && glm::determinant(glm::mat3(d.item->world)) < 0.0f;
    if (!depth) {
      if (material.double_sided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(mirrored ? GL_FRONT : GL_BACK);
      }
      const Vec4 colour = r.base_color(material) * r.tint;
      // An opaque material ignores the alpha of its colour unless the tint is fading the model.
      // Otherwise an alpha of 0.5 would darken it, since encode multiplies colour by alpha.
      glUniform4f(
          p.color, colour.x, colour.y, colour.z,
          material.blend == engine::BlendMode::Opaque && r.tint.w >= 0.999f ? 1.0f : colour.w);
      const Vec3 glow = material.emissive + r.emissive_add;
      glUniform3f(p.emissive, glow.x, glow.y, glow.z);
      // With culling off, the back of a surface is visible too, and this lets the shader turn its
      // normal towards the light on that side.
      glUniform1f(p.two_sided, material.double_sided ? 1.0f : 0.0f);
      glUniform1f(p.rim, r.rim);
      // Only the masked program has this uniform.
      if (p.cutoff >= 0) glUniform1f(p.cutoff, material.alpha_cutoff);
      // Without a usable picture this is 0, and the shader then skips the lookup.
      const GLuint picture = texture(material.base_color_texture);
      glUniform1f(p.textured, picture ? 1.0f : 0.0f);
      glActiveTexture(GL_TEXTURE0 + kTextureUnit);
      glBindTexture(GL_TEXTURE_2D, picture);
    }
    if (gpu->vao != bound_vao) {
      glBindVertexArray(gpu->vao);
      bound_vao = gpu->vao;
    }
    // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
    glDrawElements(GL_TRIANGLES, gpu->index_count, GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    // Triangles are counted for the colour passes alone, while draw_calls includes the depth pass.
    if (!depth) stats.triangles += gpu->index_count / 3;
  }
  glBindVertexArray(0);
}

void ModelPass::draw_depth(const Mat4& light_view_proj, FrameStats& stats) {
  if (casters_.empty()) return;
  glUseProgram(depth_.program.id());
  // The light takes the camera's place here, so casters are projected as the shadow map sees them.
  glUniformMatrix4fv(depth_.view_proj, 1, GL_FALSE, &light_view_proj[0][0]);
  glUniformMatrix4fv(depth_.light.light_view_proj, 1, GL_FALSE, &light_view_proj[0][0]);
  glUniform1f(depth_.shadow_offset, 0.0f);
  draw_list(casters_, depth_, stats);
}

void ModelPass::draw_opaque(const Mat4& view_proj, const Vec3& eye, const Mat4& light_view_proj,
                            bool shadows, float shadow_texel, float shadow_offset, int shadow_unit,
                            FrameStats& stats) {
  if (opaque_.empty()) return;
  // Both programs need their own frame uniforms, because GL keeps uniform values per program.
  for (Program* p : {&lit_, &masked_}) {
    begin(*p, view_proj, eye, light_view_proj, shadows, shadow_texel, shadow_offset, shadow_unit);
    draw_list(opaque_, *p, stats);
  }
  // draw_list leaves culling as the last material wanted it, so the usual state is put back for
  // whatever is drawn next.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void ModelPass::draw_see_through(const Mat4& view_proj, const Vec3& eye,
                                 const Mat4& light_view_proj, bool shadows, float shadow_texel,
                                 float shadow_offset, int shadow_unit, FrameStats& stats) {
  if (blended_.empty()) return;
  // One program is enough, as a cut-out part in this list is fading and no longer uses its cutoff.
  // Blend and depth state are not set here and stay as the caller left them.
  begin(lit_, view_proj, eye, light_view_proj, shadows, shadow_texel, shadow_offset, shadow_unit);
  draw_list(blended_, lit_, stats);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

// What no model holds any more leaves the GPU.
void ModelPass::drop_unused() {
  frames_since_sweep_ = 0;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Expired means that no one holds the source any more, so a later draw cannot ask for this
    // entry with it.
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    glDeleteBuffers(1, &it->second.vertices);
    glDeleteBuffers(1, &it->second.indices);
    glDeleteVertexArrays(1, &it->second.vao);
    // erase returns the following entry, so the loop moves on without touching the removed one.
    it = meshes_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

}  // namespace render
