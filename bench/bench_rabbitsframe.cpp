// A frame of the lost-rabbits game at play in the sample game on llvmpipe (the
// mode's update and its whole drawing: the meadow, its ponds, Luna, the eight
// rabbits lit from the camera, fence and grate, the sparkles, the glow pass, the
// counter and clock), against the meadow alone (its update, the scene, the fence
// and the grate) through the same camera in the same run. The ratio prints at the
// end (target: under 3, the full-screen glow pass included).
#include <benchmark/benchmark.h>

#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchModeAtPlay.h"
#include "bench/BenchRatio.h"
#include "minigames/rabbits/CLostRabbits.h"

namespace {

// The game started on the test clock; the timed frames call the mode's drawing
// themselves.
using SFixture = CBenchModeAtPlay<CLostRabbits>;
SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool whole) {
  if (!g_pFixture->Playing(state, CLostRabbits::STATE_PLAY, "sample meadow"))
    return;
  CLostRabbits* mode = g_pFixture->mode;
  CLostRabbitsGround& ground = mode->GetGround();
  CBenchSampleModes::Frames(state, [&] {
    g_fFrameTime = 1.0f / 60;
    g_fDeltaTime = 1.0f / 60;
    if (whole) {
      mode->Update();
      mode->Render();
    } else {
      ground.SetFrameTime(1.0f / 60);
      ground.Update();
      mode->GetCamera().MakeCurrent();
      ground.Render();
      ground.RenderFence();
      ground.RenderGrate();
    }
  });
}

void BM_RabbitsFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_RabbitsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RabbitsGroundAlone(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_RabbitsGroundAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture("rabbitsframe", CLostRabbits::NAME, 3);
  const int result =
      RunWithRatios(argc, argv, {{"BM_RabbitsFrame/real_time", "BM_RabbitsGroundAlone/real_time"}}, 3.0);
  delete g_pFixture;
  return result;
}
