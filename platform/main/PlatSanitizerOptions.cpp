// Linked into every program of a sanitizer build (the game, the viewer, the tools,
// the tests and the benchmarks): leaks inside the system's libraries that the game
// only calls (the GL driver, SDL, X11, D-Bus, ALSA) are not ours to fix, and on a
// real display they would turn every clean exit into a failure.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:swrast\nleak:dri\nleak:libLLVM\n"
         "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxcb\nleak:libglapi\nleak:libasound\n";
}
