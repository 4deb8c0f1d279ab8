// Shader programs report what the compiler or linker said, naming the stage that failed.

#include "render/gl/gl_program.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "offscreen_gl.h"

namespace {

// The sources carry no #version line of their own; build() is given the window's flavour along
// with them.
const char* const kVertex =
    "layout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
const char* const kFragment = "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
const char* const kBroken = "void main() { this is not glsl; }\n";

TEST(GlProgramBuild, AFailedStageIsNamedInTheErrorAndLeavesNoProgram) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  {
    // The window lives in an inner block so that it and its GL context are gone before SDL_Quit.
    // GL calls need that context, so it opens before any program is built.
    desktop::GlWindow window;
    std::string error;
    ASSERT_TRUE(window.open(offscreen_gl::hidden_window(), &error)) << error;
    const struct {
      const char* vertex;
      const char* fragment;
      const char* starts;
    } cases[] = {
        {kBroken, kFragment, "vertex shader: "},
        {kVertex, kBroken, "fragment shader: "},
        {kBroken, kBroken, "vertex shader: "},
    };
    // With both stages broken the vertex shader is the one named, so its failure is reported ahead
    // of the fragment shader's.
    for (const auto& c : cases) {
      render::GlProgram program;
      // Cleared each round, or a message left from the case before could pass for this one's.
      error.clear();
      EXPECT_FALSE(program.build(window.flavour(), c.vertex, c.fragment, &error));
      // rfind with position 0 can match only at the very start, which makes this a test for the
      // prefix.
      EXPECT_EQ(error.rfind(c.starts, 0), 0u) << "the error was: " << error;
      EXPECT_GT(error.size(), std::string(c.starts).size()) << "the compiler's own words follow";
      EXPECT_EQ(program.id(), 0u);
      EXPECT_FALSE(program.build(window.flavour(), c.vertex, c.fragment, nullptr))
          << "a caller may leave the message out";
    }
    render::GlProgram program;
    ASSERT_TRUE(program.build(window.flavour(), kVertex, kFragment, &error)) << error;
    const GLuint built = program.id();
    EXPECT_NE(built, 0u);
    // A rebuild must put the new program in place only once it has fully succeeded; dropping the
    // old one first would leave id() changed here.
    EXPECT_FALSE(program.build(window.flavour(), kVertex, kBroken, nullptr));
    EXPECT_EQ(program.id(), built) << "a failed rebuild keeps the working program";
    // Both stages compile, but a vertex stage without main() links into nothing.
    const char* const no_main = "void helper() {}\n";
    error.clear();
    EXPECT_FALSE(program.build(window.flavour(), no_main, kFragment, &error));
    EXPECT_EQ(error.rfind("link: ", 0), 0u) << "the error was: " << error;
    EXPECT_EQ(program.id(), built);
  }
  SDL_Quit();
}

TEST(GlErrors, TheFirstErrorIsReturnedAndEachKindIsLoggedOnceAPlace) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  {
    desktop::GlWindow window;
    std::string error;
    ASSERT_TRUE(window.open(offscreen_gl::hidden_window(), &error)) << error;
    engine::LogCapture log;
    // Shows that opening the window left no GL error pending, which would otherwise be taken for
    // the first one raised below.
    EXPECT_EQ(render::check_gl("a clean start"), static_cast<GLenum>(GL_NO_ERROR));
    glEnable(0x7fff);  // no such capability
    EXPECT_EQ(render::check_gl("the test"), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(render::check_gl("the test"), static_cast<GLenum>(GL_NO_ERROR)) << "read once";
    glEnable(0x7fff);
    EXPECT_EQ(render::check_gl("the test"), static_cast<GLenum>(GL_INVALID_ENUM));
    glEnable(0x7fff);
    EXPECT_EQ(render::check_gl("elsewhere"), static_cast<GLenum>(GL_INVALID_ENUM));
    // Three errors were raised, two of them in "the test". The repeat is still returned to the
    // caller but not logged again, while the same code in another place gets its own line, which
    // makes two lines in all.
    EXPECT_EQ(log.count("GL error 0x0500 in the test"), 1u);
    EXPECT_EQ(log.count("GL error 0x0500 in elsewhere"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
  }
  SDL_Quit();
}

}  // namespace
