// A frame of the lost-rabbits game at play in the sample game on llvmpipe (the
// mode's update and its whole drawing: the meadow, its ponds, Luna, the eight
// rabbits lit from the camera, fence and grate, the sparkles, the glow pass, the
// counter and clock), against the meadow alone (its update, the scene, the fence
// and the grate) through the same camera in the same run. The ratio prints at the
// end (target: under 3, the full-screen glow pass included).
#include <benchmark/benchmark.h>

#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "tests/support/KeyScript.h"
#include "tests/support/TestClock.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"rabbitsframe"};
  CLostRabbits* mode = nullptr;

  SFixture() {
    if (!g_pGameLogic)
      return;
    CreateGamePads();
    mode = game.Enter<CLostRabbits>(CLostRabbits::NAME);
    if (!mode || !mode->IsLoaded())
      return;
    // Select down, then up: the game starts.
    CTestClock clock;
    CKeyScript script;
    script.PressKey(FindActionKey("Menu", "Select"), 0);
    for (int frame = 0; frame < 3; ++frame)
      RunScriptedFrame(script, frame, clock);
  }
  ~SFixture() { DestroyGamePads(); }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool whole) {
  CLostRabbits* mode = g_pFixture->mode;
  if (!mode || !mode->IsLoaded() || mode->GetState() != CLostRabbits::STATE_PLAY) {
    state.SkipWithError("the sample meadow is not at play");
    return;
  }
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
  g_pFixture = new SFixture;
  const int result =
      RunWithRatios(argc, argv, {{"BM_RabbitsFrame/real_time", "BM_RabbitsGroundAlone/real_time"}}, 3.0);
  delete g_pFixture;
  return result;
}
