#pragma once

// The key light's depth picture: an orthographic view along the light that just holds a box (the
// room), rendered into a depth texture the lit programs compare against. The room stands still,
// so the fit does too, and the shadows' edges do not crawl as things move.

#include "render/gl/gl_api.h"

#include "engine/base/math.h"

namespace render {

// The light's view-projection that holds the box [lo, hi] seen along -light_dir.
engine::Mat4 fit_light_to_box(const engine::Vec3& light_dir, const engine::Vec3& lo,
                              const engine::Vec3& hi);

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // A size x size depth texture with its framebuffer; false when the context cannot render one.
  bool init(int size);
  bool ready() const { return framebuffer_ != 0; }
  int size() const { return size_; }
  GLuint texture() const { return texture_; }

  // Binds the map's framebuffer cleared to the far plane; end() puts back the framebuffer and
  // viewport that were bound before.
  void begin();
  void end() const;

 private:
  int size_ = 0;
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  GLint previous_framebuffer_ = 0;
  GLint previous_viewport_[4] = {0, 0, 0, 0};
};

}  // namespace render
