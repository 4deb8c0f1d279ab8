/*
 * Draws the particles of a world as camera-facing quads with one instanced call per blend mode.
 * Each draw walks the node tree, sorts particles into a blended and an additive float list, then
 * uploads and draws each list in turn through the same instance buffer. The lists are members, so
 * their memory is reused from frame to frame. init must succeed before draw, with the GL context
 * current for both.
 */
#include "render/effects/particle_pass.h"

#include "engine/effects/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "render/scene/scene_renderer.h"

namespace render {

namespace {

// i_place holds the centre in xyz and the full width in w. Corners run from -1 to 1, hence the
// 0.5: a size of 3 puts the edges 1.5 units from the centre.
const char* kVertex = R"(
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_place;
layout(location = 2) in vec4 i_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_corner;
  v_color = i_color;
  vec3 p = i_place.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * i_place.w);
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// Premultiplied: a soft disc for blending, a brighter core for added light.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  float d2 = dot(v_uv, v_uv);
  if (d2 > 1.0) discard;
  float a = v_color.a * smoothstep(1.0, 0.55, d2);
  o_color = vec4(v_color.rgb * a, a);
}
)";

// Walks depth first; an inactive or dying node cuts off its whole subtree, while a disabled system
// skips only itself. Each visible particle appends eight floats, in the order the attributes set
// up in init read them.
void collect(const engine::Node& node, std::vector<float>& blended, std::vector<float>& added) {
  if (!node.active_in_hierarchy() || node.destroy_pending()) return;
  for (const engine::ParticleSystem* system : node.get_components<engine::ParticleSystem>()) {
    if (!system->enabled()) continue;
    std::vector<float>& out = system->additive ? added : blended;
    for (const engine::Particle& p : system->particles()) {
      const engine::Vec4 c = p.current_color();
      const float size = p.current_size();
      if (c.w <= 0.0f || size <= 0.0f) continue;
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, size, c.x, c.y, c.z, c.w});
    }
  }
  for (std::size_t i = 0; i < node.child_count(); ++i) collect(*node.child(i), blended, added);
}

}  // namespace

ParticlePass::~ParticlePass() {
  if (instances_) glDeleteBuffers(1, &instances_);
  if (corners_) glDeleteBuffers(1, &corners_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool ParticlePass::init(GlFlavour flavour, std::string* error) {
  if (!program_.build(flavour, kVertex, kFragment, error)) return false;
  u_view_proj_ = program_.uniform("u_view_proj");
  u_right_ = program_.uniform("u_right");
  u_up_ = program_.uniform("u_up");
  // Two triangles covering the quad. The corners also serve as v_uv, so the fragment shader's disc
  // of radius 1 just touches the quad's edges.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // One instance is 32 bytes: position and size at offset 0, colour at offset 16. This must match
  // what collect appends.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
  // A divisor of 1 advances the attribute once per particle instead of once per corner.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return true;
}

void ParticlePass::draw(const engine::World& world, int width, int height, FrameStats& stats) {
  const engine::Camera* camera = world.main_camera();
  if (!camera || width <= 0 || height <= 0) return;
  blended_.clear();
  added_.clear();
  for (const engine::Node* root : world.roots()) collect(*root, blended_, added_);
  if (blended_.empty() && added_.empty()) return;

  const CameraMatrices cam =
      camera_matrices(*camera, static_cast<float>(width) / static_cast<float>(height));
  const engine::Mat4 view_proj = cam.projection * cam.view;
  // The camera's own right and up axes in world space span each quad, which keeps it parallel to
  // the view plane.
  const engine::Quat turn = camera->node().rotation();
  const engine::Vec3 right = turn * engine::kRight;
  const engine::Vec3 up = turn * engine::kUp;
  glUseProgram(program_.id());
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, &view_proj[0][0]);
  glUniform3f(u_right_, right.x, right.y, right.z);
  glUniform3f(u_up_, up.x, up.y, up.z);
  glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by nearer scene surfaces but write no depth, so they never cut holes in
  // one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  draw_batch(blended_, false, stats);
  draw_batch(added_, true, stats);
  // The state left behind is premultiplied blending with the depth test off and depth writes on.
  // Without the last, a later depth clear would have no effect.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void ParticlePass::draw_batch(const std::vector<float>& data, bool additive, FrameStats& stats) {
  if (data.empty()) return;
  // Colours arrive premultiplied, so the source factor is GL_ONE in both modes; only what is kept
  // of the background differs.
  glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  // Six corners per quad and eight floats per particle: 24 floats draw 3 instances.
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(data.size() / 8));
  ++stats.draw_calls;
}

}  // namespace render
