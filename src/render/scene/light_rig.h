#pragma once

// The room's light, shared by every lit program: a warm key light from above and behind the
// usual view that casts the shadow map's shadows, a cool fill from the other side, a rim on what
// is seen edge-on, and a hemisphere of sky and floor bounce so nothing goes black. Lighting is in
// linear light and written out sRGB-encoded; colours come in as the game authored them (sRGB).

#include "render/gl/gl_api.h"

#include "engine/base/math.h"

namespace render {

struct LightRig {
  // Directions point from the surface towards the light, in scene space; colours are linear.
  engine::Vec3 key_dir = glm::normalize(engine::Vec3(0.4f, 0.8f, -0.45f));
  engine::Vec3 key_color{0.78f, 0.74f, 0.66f};
  engine::Vec3 fill_dir = glm::normalize(engine::Vec3(-0.6f, 0.35f, 0.7f));
  engine::Vec3 fill_color{0.12f, 0.13f, 0.16f};
  engine::Vec3 sky{0.4f, 0.41f, 0.46f};
  engine::Vec3 ground{0.2f, 0.18f, 0.17f};
  engine::Vec3 rim_color{0.22f, 0.22f, 0.24f};
};

const LightRig& light_rig();

// The exact sRGB curves, as the shaders apply them.
float srgb_to_linear(float c);
float linear_to_srgb(float c);
// The soft shoulder that keeps bright light below white instead of clipping it.
float tone_shoulder(float c);

// GLSL shared by the lit fragment shaders (after the prelude): the rig's uniforms, the sRGB
// curves, the shadow lookup and shade(albedo, normal, world position, shadow coordinate, rim).
extern const char* const kLightGlsl;

// Where a lit program's rig uniforms live.
struct LightUniforms {
  GLint key_dir = -1, key_color = -1, fill_dir = -1, fill_color = -1, sky = -1, ground = -1,
        rim_color = -1, eye = -1, shadow_map = -1, shadow_texel = -1, shadow_on = -1,
        light_view_proj = -1;
  void find(GLuint program);
  // Sets the rig and the eye on the program in use; the shadow map is read from texture unit
  // `unit` when shadows_on.
  void set(const engine::Vec3& eye, const engine::Mat4& light_view_proj, bool shadows_on,
           float texel, int unit) const;
};

}  // namespace render
