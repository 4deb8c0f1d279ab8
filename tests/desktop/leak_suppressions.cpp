// The system's GL, EGL, X and font libraries keep allocations for the life of the process, which
// the leak checker of sanitizer builds would report as ours. Only their own frames are excused.
// SDL unloads the GL libraries when it quits, after which their frames could not be named, so
// the test program keeps them loaded for its whole life.

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\n"
         "leak:libEGL.so\n"
         "leak:libxcb\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libfontconfig.so\n"
         "leak:libglapi.so\n"
         "leak:libgbm.so\n"
         "leak:libdbus-1.so\n";
}

namespace {

const bool kept_loaded = [] {
  const char* libraries[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                             "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  for (const char* name : libraries) dlopen(name, RTLD_NOW | RTLD_NODELETE);
  return true;
}();

}  // namespace
