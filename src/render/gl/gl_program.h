#pragma once

// Shader programs written in the common subset of GLSL 3.30 core and GLSL ES 3.00: the sources
// carry no version line; the one for the running context is put in front at load.

#include "render/gl/gl_api.h"

#include <string>

namespace render {

enum class GlFlavour { Core33, Es30 };

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the compiler's message in error.
  bool build(GlFlavour flavour, const std::string& vertex_body, const std::string& fragment_body,
             std::string* error);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// The version line (and default precision for ES) for a flavour.
std::string shader_prelude(GlFlavour flavour);

// Logs each GL error pending at `where` once per distinct code and place; returns the first one
// (GL_NO_ERROR when none).
GLenum check_gl(const char* where);

}  // namespace render
