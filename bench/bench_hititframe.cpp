// Hit It's frame in the sample game on llvmpipe (the meadow, Luna with the bat, the
// robot, the sparkle field, the glow and the panels), against the meadow alone
// under the same camera in the same run, and against a bare program drawing the
// whole frame's draw list with plain OpenGL. Ratios print at the end.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "minigames/hitit/CHitIt.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"hititframe"};
  CHitIt* mode = game.Enter<CHitIt>("HitIt");
};

SFixture* g_pFixture = nullptr;

enum class EFrame { GROUND, WHOLE, BARE };

void Frames(benchmark::State& state, EFrame what) {
  CHitIt* mode = g_pFixture->mode;
  if (!mode || !mode->IsLoaded()) {
    state.SkipWithError("Hit It did not load");
    return;
  }
  auto draw = [&] {
    if (what == EFrame::GROUND) {
      mode->GetCamera().MakeCurrent();
      mode->GetCamera().Update();
      mode->GetGround().Render();
    } else {
      mode->Update();
      mode->Render();
    }
  };
  if (what == EFrame::BARE)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
}

#define HITIT_BENCH(name, what)                                              \
  void name(benchmark::State& state) { Frames(state, EFrame::what); }       \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime();

HITIT_BENCH(BM_HitItGroundOnly, GROUND)
HITIT_BENCH(BM_HitItBareSameList, BARE)
HITIT_BENCH(BM_HitItFrame, WHOLE)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv,
                                   {{"BM_HitItFrame/real_time", "BM_HitItGroundOnly/real_time"},
                                    {"BM_HitItFrame/real_time", "BM_HitItBareSameList/real_time"}},
                                   3.0);
  delete g_pFixture;
  return result;
}
