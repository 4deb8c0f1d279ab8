#pragma once

// The effects pass: every live particle of the world's particle systems as a soft round
// billboard facing the camera, over the scene (depth-tested against it, not writing depth) and
// under the interface. Covering particles blend over, light ones add.

#include "render/gl/gl_api.h"

#include <vector>

#include "engine/base/math.h"
#include "render/gl/frame_stats.h"
#include "render/gl/gl_program.h"

namespace engine {
class World;
}

namespace render {

class ParticlePass {
 public:
  ParticlePass() = default;
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  bool init(GlFlavour flavour, std::string* error);
  void draw(const engine::World& world, int width, int height, FrameStats& stats);

 private:
  void draw_batch(const std::vector<float>& data, bool additive, FrameStats& stats);

  GlProgram program_;
  GLuint vao_ = 0;
  GLuint corners_ = 0;
  GLuint instances_ = 0;
  GLint u_view_proj_ = -1, u_right_ = -1, u_up_ = -1;
  std::vector<float> blended_;
  std::vector<float> added_;
};

}  // namespace render
