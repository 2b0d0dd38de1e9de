// Benchmarks that open a window or a sound device run headless unless told
// otherwise, on the software rasterizer the tests use.
#pragma once
#include <stdlib.h>

inline void Bench_UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
}

// main() of a benchmark program that draws or plays sound headless.
#define BENCH_HEADLESS_MAIN()            \
  int main(int argc, char** argv) {      \
    Bench_UseHeadlessDrivers();          \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
