// Test entry: pins the headless platform settings before anything starts, so a
// plain ctest works on a machine with no display or sound device.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
// Leaks inside the system's GL driver and SDL are not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:swrast\nleak:dri\nleak:libLLVM\n"
         "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxcb\nleak:libglapi\nleak:libasound\n";
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
