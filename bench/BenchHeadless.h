// Benchmarks that open a window or a sound device run headless unless told
// otherwise, on the software rasterizer the tests use.
#pragma once
#include <benchmark/benchmark.h>
#include <stdlib.h>

inline void Bench_UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
}

// Runs the benchmarks headless, with an optional set-up before the first and
// tear-down after the last; returns main()'s exit code.
inline int Bench_RunHeadless(int argc, char** argv, void (*setUp)() = nullptr, void (*tearDown)() = nullptr) {
  Bench_UseHeadlessDrivers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (setUp)
    setUp();
  benchmark::RunSpecifiedBenchmarks();
  if (tearDown)
    tearDown();
  benchmark::Shutdown();
  return 0;
}

// main() of a benchmark program that draws or plays sound headless.
#define BENCH_HEADLESS_MAIN() \
  int main(int argc, char** argv) { return Bench_RunHeadless(argc, argv); }
