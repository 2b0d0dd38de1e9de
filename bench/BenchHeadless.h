// Benchmarks that open a window or a sound device run headless unless told
// otherwise, on the software rasterizer the tests use.
#pragma once
#include <stdlib.h>

inline void Bench_UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
}
