/*
 * Builds the light's view of the scene and owns the depth texture it is drawn into.
 * fit_light_to_box() turns a light direction and a box into one orthographic matrix. init() must
 * succeed before begin() and end() bracket the caster draws; begin() saves the caller's
 * framebuffer and viewport in members and end() puts them back, so pairs can't nest.
 */
#include "render/scene/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

using engine::Mat4;
using engine::Vec3;

Mat4 fit_light_to_box(const Vec3& light_dir, const Vec3& lo, const Vec3& hi) {
  const Vec3 forward = glm::normalize(-light_dir);
  // With a nearly vertical light, a cross product with the Y axis would shrink towards zero, so Z
  // takes over.
  const Vec3 helper = std::abs(forward.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  const Vec3 right = glm::normalize(glm::cross(helper, forward));
  const Vec3 up = glm::cross(forward, right);
  Vec3 min_l(std::numeric_limits<float>::max()), max_l(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const Vec3 l(glm::dot(right, corner), glm::dot(up, corner), glm::dot(forward, corner));
    min_l = glm::min(min_l, l);
    max_l = glm::max(max_l, l);
  }
  // A little room at the sides so a caster at the box's very edge still lands inside.
  const Vec3 pad = glm::max((max_l - min_l) * 0.01f, Vec3(1e-3f));
  // The 1e-3 floor gives a flat box some thickness, avoiding a division by zero below.
  min_l -= pad;
  max_l += pad;
  // Maps each padded range to -1..1: for 2..6, scale is 0.5 and offset -2, so 2 gives -1 and 6
  // gives 1.
  const Vec3 scale = 2.0f / (max_l - min_l);
  const Vec3 offset = -(max_l + min_l) / (max_l - min_l);
  Mat4 m(1.0f);
  // GLM indexes by column first, so the light's axes become the rows.
  for (int c = 0; c < 3; ++c) {
    m[c][0] = right[c] * scale.x;
    m[c][1] = up[c] * scale.y;
    m[c][2] = forward[c] * scale.z;
  }
  m[3] = engine::Vec4(offset, 1.0f);
  return m;
}

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::init(int size) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a compared depth texture gives a 2x2 soft test in one lookup.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so colour drawing and reading are turned off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // On failure the texture stays allocated until the destructor.
  if (!complete) {
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
  }
  return complete;
}

void ShadowMap::begin() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer_);
  glGetIntegerv(GL_VIEWPORT, previous_viewport_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so writes must be on first; end() leaves them on.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::end() const {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_framebuffer_));
  glViewport(previous_viewport_[0], previous_viewport_[1], previous_viewport_[2],
             previous_viewport_[3]);
}

}  // namespace render
