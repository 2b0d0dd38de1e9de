// An archery frame in the sample game (the meadow, Luna, the arrows, the scope's
// window and the soft-focus pass, the panels) against the scope's zoomed picture
// drawn alone (the second meadow from the scope camera, copied into its texture)
// in the same run. The picture is drawn only while the scope opens, so a frame
// must not cost much more than the picture does. The ratio is printed at the end
// (target: under 4). Headless on llvmpipe.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "minigames/archery/CArrowScope.h"
#include "minigames/archery/CArrowWorld.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"archery"};
  CArrowWorld* mode = nullptr;

  SFixture() {
    mode = game.Enter<CArrowWorld>(CArrowWorld::NAME);
    if (mode && !mode->IsLoaded())
      mode = nullptr;
  }
};

SFixture* g_pFixture = nullptr;

void BM_ArcheryFrame(benchmark::State& state) {
  CArrowWorld* mode = g_pFixture->mode;
  if (!mode) {
    state.SkipWithError("archery is not loaded");
    return;
  }
  CBenchSampleModes::Frames(state, [mode] {
    mode->Update();
    mode->Render();
  });
}
BENCHMARK(BM_ArcheryFrame)->Unit(benchmark::kMicrosecond);

void BM_ScopePicture(benchmark::State& state) {
  CArrowWorld* mode = g_pFixture->mode;
  if (!mode) {
    state.SkipWithError("archery is not loaded");
    return;
  }
  CBenchSampleModes::Frames(state, [mode] { mode->RenderScopeView(mode->GetScope()->GetRenderTarget()); });
}
BENCHMARK(BM_ScopePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  SFixture fixture;
  g_pFixture = &fixture;
  const int result = RunWithRatios(argc, argv, {{"BM_ArcheryFrame", "BM_ScopePicture"}}, 4.0);
  g_pFixture = nullptr;
  return result;
}
