/*
 * Converts between Euler angles, directions and quaternions, and steps or blends between values.
 * euler() and euler_angles() rely on the same rotation order, so a change to one must be matched
 * in the other.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat euler(float x_deg, float y_deg, float z_deg) {
  const Quat qx = glm::angleAxis(glm::radians(x_deg), kRight);
  const Quat qy = glm::angleAxis(glm::radians(y_deg), kUp);
  const Quat qz = glm::angleAxis(glm::radians(z_deg), kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 euler_angles(const Quat& q_in) {
  const Quat q = glm::normalize(q_in);
  // Rotation matrix of qy*qx*qz; the x angle comes from the (1,2) entry.
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  // Near x = 90 or 270 degrees cos(x) all but vanishes from both atan2 arguments, and y and z turn
  // about the same axis. z then stays 0 and y takes the whole turn.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
  }
  auto wrap = [](float rad) {
    float d = glm::degrees(rad);
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle can round to exactly 360 after the addition; this brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat{1.0f, 0.0f, 0.0f, 0.0f};
  const Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Looking straight along up: pick any perpendicular right.
    x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kForward, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  glm::mat3 m;
  m[0] = x;
  m[1] = y;
  m[2] = z;
  return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& from, const Quat& to, float t) {
  t = clamp01(t);
  Quat b = to;
  // q and -q are the same rotation; the one with a non-negative dot product lies on the shorter
  // arc.
  if (glm::dot(from, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(from, b, t));
}

Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

Vec3 move_towards(const Vec3& from, const Vec3& to, float max_delta) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  // Returns the target itself, so repeated steps land exactly: from 8 towards 10 by 3 gives 10,
  // not 11.
  if (len <= max_delta || len < 1e-9f) return to;
  return from + d / len * max_delta;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine
