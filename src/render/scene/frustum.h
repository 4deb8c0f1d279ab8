#pragma once

// The view volume as six planes, for skipping what a camera cannot see.

#include <algorithm>

#include "engine/base/math.h"

namespace render {

// The six planes of the view volume, from the combined matrix, pointing inwards.
struct Frustum {
  engine::Vec4 planes[6];

  explicit Frustum(const engine::Mat4& m) {
    auto row = [&](int i) { return engine::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const engine::Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const engine::Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
      planes[i] = raw[i] / std::max(glm::length(engine::Vec3(raw[i])), 1e-9f);
  }
  bool sees(const engine::Vec3& centre, float radius) const {
    for (const engine::Vec4& p : planes)
      if (glm::dot(engine::Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

}  // namespace render
