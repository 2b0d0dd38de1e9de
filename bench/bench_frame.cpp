// The empty frame: Ostrel_FrameStart and Ostrel_FrameFinish at 800 x 600 with
// nothing drawn, against a bare SDL and OpenGL program that clears the colour and
// depth of an 800 x 600 window of the same kind (alpha, depth and stencil) and swaps. Both end each frame with glFinish so that the rasterizer's work
// is inside the frame; both draw frames before timing. The counter ratio_to_bare
// of the engine's frame is its time over the bare program's. Unpaced, headless on
// llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <GL/glcorearb.h>

#include <chrono>

#include "Ostrel_src/Ostrel.h"
#include "bench/BenchHeadless.h"
#include "tests/support/EngineSession.h"

namespace {

constexpr int kWarmUpFrames = 10;
double g_bareSecondsPerFrame = 0;

template <class F>
double TimeFrames(benchmark::State& state, F frame) {
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(frames ? frames : 1);
}

void BM_BareClearAndSwap(benchmark::State& state) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  // The same surface as the game's window: alpha, 24-bit depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  auto clearColor = context ? reinterpret_cast<PFNGLCLEARCOLORPROC>(SDL_GL_GetProcAddress("glClearColor")) : nullptr;
  auto clear = context ? reinterpret_cast<PFNGLCLEARPROC>(SDL_GL_GetProcAddress("glClear")) : nullptr;
  auto finish = context ? reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish")) : nullptr;
  if (!clearColor || !clear || !finish) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  SDL_GL_SetSwapInterval(0);
  clearColor(0, 0, 0, 0);
  g_bareSecondsPerFrame = TimeFrames(state, [&] {
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    finish();
  });
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMicrosecond);

void BM_EngineEmptyFrame(benchmark::State& state) {
  {
    CEngineSession session;  // 800 x 600, windowed, pacing off
    auto finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));
    if (!g_Engine.pDevice || !finish) {
      state.SkipWithError("no device");
      return;
    }
    double seconds = TimeFrames(state, [&] {
      if (Ostrel_FrameStart())
        Ostrel_FrameFinish();
      finish();
    });
    if (g_bareSecondsPerFrame > 0)
      state.counters["ratio_to_bare"] = seconds / g_bareSecondsPerFrame;
  }
  DestroyEngineWindow();
}
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_HEADLESS_MAIN()
