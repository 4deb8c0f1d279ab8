#pragma once

// Scene-space conventions the game's numbers assume: left-handed, +Y up, +Z forward, +X right,
// angles in degrees, Euler angles applied Z, then X, then Y. Euler(30, 0, 0) tilts forward down,
// Euler(0, 90, 0) faces +X. The renderer converts to OpenGL's frame; game code never sees it.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees: z first, then x, then y.
Quat euler(float x_deg, float y_deg, float z_deg);
inline Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }

// Euler angles in degrees (each in [0, 360)) that euler() turns back into the same rotation.
Vec3 euler_angles(const Quat& q);

// Rotation whose +Z points along forward and whose +Y leans towards up. A zero forward gives
// identity.
Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);

// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quat slerp(const Quat& from, const Quat& to, float t);

Vec3 rotate(const Quat& q, const Vec3& v);

// Moves from towards to by at most max_delta.
Vec3 move_towards(const Vec3& from, const Vec3& to, float max_delta);

float clamp01(float v);

}  // namespace engine
