// Archery's aiming scope per frame: the whole pass (the frame's alpha cleared, the
// round mask into the alpha and depth, the picture through it), against the
// picture's quad drawn alone in the same run. The ratio is printed at the end
// (target: under 4). Headless on llvmpipe, with the sample game's scope pictures.
#include <benchmark/benchmark.h>

#include <memory>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CTextureManager.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "minigames/archery/CArrowScope.h"
#include "resources/qwresource.h"

namespace {

class CScopeBenchWorld : public CBenchGameWorld {
 public:
  CScopeBenchWorld() : CBenchGameWorld([](const SSampleGame& game) { return BuildArchery(game); }) {
    if (!Started() || !g_pResManager->LoadList("ArrowWorld\\Config\\res.xml"))
      return;
    m_pScope = std::make_unique<CArrowScope>([](CTexture* texture) {
      texture->CopyFromBackBuffer(1792, 1920, 2304, 2176, 0, 0, 1, 1);
    });
    m_bReady = m_pScope->Load();
    m_pScope->Show();
    m_pScope->Update(0.5f);
    // The picture is taken once, as the window opens; the timed frames only show it.
    DrawFrame([this] { m_pScope->RenderToTexture(); });
  }
  ~CScopeBenchWorld() { m_pScope.reset(); }
  bool Ready() const { return m_bReady; }
  CArrowScope& Scope() { return *m_pScope; }

 private:
  bool m_bReady = false;
  std::unique_ptr<CArrowScope> m_pScope;
};

void BM_ScopePass(benchmark::State& state) {
  CScopeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no archery folder");
    return;
  }
  for (auto _ : state) {
    world.DrawFrame([&] {
      ResetRenderStates();
      world.Scope().RenderToTexture();
    });
  }
}
BENCHMARK(BM_ScopePass)->Unit(benchmark::kMicrosecond);

void BM_ScopePictureQuad(benchmark::State& state) {
  CScopeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no archery folder");
    return;
  }
  CArrowScope& scope = world.Scope();
  for (auto _ : state) {
    world.DrawFrame([&] {
      ResetRenderStates();
      SetZBufferState(false, true);
      DrawQuad2D(scope.GetRenderTarget(), scope.GetCentreX() - 256, scope.GetCentreY() - 128, 512, 256, 128, 128, 128,
                 128, 0, 0, 1, 1, true, false);
    });
  }
}
BENCHMARK(BM_ScopePictureQuad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_ScopePass", "BM_ScopePictureQuad"}}, 4.0);
}
