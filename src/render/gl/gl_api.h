#pragma once

// The OpenGL entry points the renderer uses, all within OpenGL ES 3.0: epoxy's loader on the
// desktop, the browser's WebGL 2 when built with emscripten.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
