/*
 * Holds one set of light colours and directions, the curves between sRGB and linear light, and the
 * GLSL that applies both. A lit fragment shader includes the GLSL, calls shade with linear albedo
 * and passes the sum to encode, which compresses highlights, encodes to sRGB and then multiplies
 * by alpha. LightUniforms looks up a program's locations once with find, and set then uploads the
 * shared rig with the frame's eye and shadow values. The C++ curves mirror the GLSL ones, so a
 * change to a constant belongs in both places.
 */
#include "render/scene/light_rig.h"

#include <algorithm>
#include <cmath>

namespace render {

const LightRig& light_rig() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const LightRig rig;
  return rig;
}

float srgb_to_linear(float c) {
  // Dark values follow a straight line and the rest a power curve: 0.02 becomes about 0.0015, and
  // 0.5 about 0.214.
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
  // Clamping first keeps the result within 0 to 1, so light brighter than white has to go through
  // tone_shoulder beforehand.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

float tone_shoulder(float c) {
  // Up to 0.8 the value passes unchanged. Above it the excess is squeezed: 1.0 has 0.2 over, which
  // becomes 0.2 / 2 = 0.1 and gives 0.9, while 2.0 gives about 0.97. The excess term stays below
  // 0.2, so the result approaches 1.
  const float over = std::max(c - 0.8f, 0.0f);
  return std::min(c, 0.8f) + over / (1.0f + over * 5.0f);
}

// Two bilinear comparisons a texel and a half apart, on the one diagonal or the other by the
// pixel's checkerboard square: neighbouring pixels together weigh sixteen texels, so the shadow's
// edge fades over about two texels instead of stepping, at half the lookups of four per pixel.
const char* const kLightGlsl = R"(
uniform vec3 u_key_dir;
uniform vec3 u_key_color;
uniform vec3 u_fill_dir;
uniform vec3 u_fill_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_rim_color;
uniform vec3 u_eye;
uniform highp sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;
uniform float u_shadow_on;

vec3 srgb_to_linear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
// The sRGB curve within half a percent from three square roots, far cheaper than pow in a
// software rasteriser.
vec3 linear_to_srgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 s1 = sqrt(c);
  vec3 s2 = sqrt(s1);
  vec3 s3 = sqrt(s2);
  return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}
vec3 tone_shoulder(vec3 c) {
  vec3 over = max(c - 0.8, 0.0);
  return min(c, 0.8) + over / (1.0 + over * 5.0);
}
float key_visibility(vec3 s) {
  if (u_shadow_on < 0.5 || s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0)
    return 1.0;
  float d = 0.75 * u_shadow_texel;
  bool odd = mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) > 0.5;
  vec2 o = odd ? vec2(d, -d) : vec2(d, d);
  return 0.5 * (texture(u_shadow_map, vec3(s.xy + o, s.z)) + texture(u_shadow_map, vec3(s.xy - o, s.z)));
}
// Linear light leaving a surface of linear albedo; rim weighs the edge light (0 for walls).
vec3 shade(vec3 albedo, vec3 n, vec3 world, vec3 shadow_coord, float rim) {
  float key = max(dot(n, u_key_dir), 0.0);
  if (key > 0.0) key *= key_visibility(shadow_coord);
  float fill = max(dot(n, u_fill_dir), 0.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + u_key_color * key + u_fill_color * fill);
  if (rim <= 0.0) return lit;
  vec3 to_eye = normalize(u_eye - world);
  float edge = 1.0 - max(dot(n, to_eye), 0.0);
  return lit + u_rim_color * (rim * edge * edge * edge) * (0.5 + 0.5 * albedo);
}
// Premultiplied, sRGB-encoded output for the blend the passes use.
vec4 encode(vec3 linear, float alpha) {
  return vec4(linear_to_srgb(tone_shoulder(linear)) * alpha, alpha);
}
)";

void LightUniforms::find(GLuint program) {
  // A uniform the program lacks or does not use gives -1, and GL silently ignores writes to that
  // location. That lets one struct serve programs that use different parts of the rig.
  key_dir = glGetUniformLocation(program, "u_key_dir");
  key_color = glGetUniformLocation(program, "u_key_color");
  fill_dir = glGetUniformLocation(program, "u_fill_dir");
  fill_color = glGetUniformLocation(program, "u_fill_color");
  sky = glGetUniformLocation(program, "u_sky");
  ground = glGetUniformLocation(program, "u_ground");
  rim_color = glGetUniformLocation(program, "u_rim_color");
  eye = glGetUniformLocation(program, "u_eye");
  shadow_map = glGetUniformLocation(program, "u_shadow_map");
  shadow_texel = glGetUniformLocation(program, "u_shadow_texel");
  shadow_on = glGetUniformLocation(program, "u_shadow_on");
  light_view_proj = glGetUniformLocation(program, "u_light_view_proj");
}

void LightUniforms::set(const engine::Vec3& eye_at, const engine::Mat4& light_view_proj_m,
                        bool shadows_on, float texel, int unit) const {
  const LightRig& r = light_rig();
  auto vec3 = [](GLint at, const engine::Vec3& v) { glUniform3f(at, v.x, v.y, v.z); };
  vec3(key_dir, r.key_dir);
  vec3(key_color, r.key_color);
  vec3(fill_dir, r.fill_dir);
  vec3(fill_color, r.fill_color);
  vec3(sky, r.sky);
  vec3(ground, r.ground);
  vec3(rim_color, r.rim_color);
  vec3(eye, eye_at);
  glUniform1i(shadow_map, unit);
  glUniform1f(shadow_texel, texel);
  // The shader compares this with 0.5 and treats the surface as fully lit when shadows are off.
  glUniform1f(shadow_on, shadows_on ? 1.0f : 0.0f);
  // glm stores matrices column by column, as GL expects, so no transpose is asked for.
  glUniformMatrix4fv(light_view_proj, 1, GL_FALSE, &light_view_proj_m[0][0]);
}

}  // namespace render
