/*
 * Builds shader programs from sources without a version line and reports GL errors. build puts the
 * flavour's prelude before both stages, compiles and links them, and takes ownership of the result
 * only once everything has succeeded. All of it needs a current GL context, the destructor of a
 * built program included.
 */
#include "render/gl/gl_program.h"

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace render {

namespace {

// Returns a shader the caller must delete, or 0 after deleting it here and passing on the log.
GLuint compile(GLenum stage, const std::string& source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so log.data() is a valid empty string even when the driver reports
  // no log.
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  if (error)
    *error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
             log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string shader_prelude(GlFlavour flavour) {
  // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so shaders
  // using them without a qualifier would not compile.
  if (flavour == GlFlavour::Es30)
    return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
           "precision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(GlFlavour flavour, const std::string& vertex_body,
                      const std::string& fragment_body, std::string* error) {
  const std::string prelude = shader_prelude(flavour);
  const GLuint vs = compile(GL_VERTEX_SHADER, prelude + vertex_body, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, prelude + fragment_body, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    if (error) *error = std::string("link: ") + log.data();
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only now, so a failed rebuild leaves it usable. Uniform locations belong
  // to the program they were asked from and must be looked up again after a rebuild.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

GLenum check_gl(const char* where) {
  // Kept for the life of the process, so an error repeated every frame is logged once per place
  // but still returned each time.
  static std::set<std::pair<GLenum, std::string>> reported;
  GLenum first = GL_NO_ERROR;
  // Bounded: a lost context may report its error forever.
  for (int i = 0; i < 16; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (first == GL_NO_ERROR) first = e;
    if (reported.emplace(e, where).second) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
      engine::log_line(std::string("GL error ") + code + " in " + where);
    }
  }
  return first;
}

}  // namespace render
