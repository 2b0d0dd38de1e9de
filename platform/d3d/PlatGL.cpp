// Loading the OpenGL entry points through SDL.
#include "platform/d3d/PlatGL.h"

#include <SDL2/SDL.h>

#include <cstdio>

// Looks up each listed name with its gl prefix and prints each gap, so one run shows them all,
// then asks the version and optional features through the pointers just loaded.
bool Plat_LoadGL(SPlatGL* gl) {
  bool ok = true;
#define PLAT_GL_LOAD(type, name)                                                \
  gl->name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));         \
  if (!gl->name) {                                                              \
    std::fprintf(stderr, "OpenGL entry point gl%s is missing\n", #name);        \
    ok = false;                                                                 \
  }
  PLAT_GL_FUNCTIONS(PLAT_GL_LOAD)
#undef PLAT_GL_LOAD
  if (!ok)
    return false;
  // Loaders hand out addresses for names the driver lacks, so ask the version.
  GLint major = 0, minor = 0;
  // The zeros matter: a context too old to know these queries leaves them alone and is refused as
  // version 0.0.
  gl->GetIntegerv(GL_MAJOR_VERSION, &major);
  gl->GetIntegerv(GL_MINOR_VERSION, &minor);
  if (major < 3 || (major == 3 && minor < 3))
    return false;
  // A 4.1 context without the extension keeps ClipControl null.
  if (major > 4 || (major == 4 && minor >= 5) || SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
    gl->ClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress("glClipControl"));
  gl->s3tc = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc");
  return true;
}
