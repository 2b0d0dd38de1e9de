// The rowing race in the sample game on llvmpipe, at the race: the two boats'
// steps of a frame (strokes, oarsmen, girl, Ailo, physics) against the same two
// boats' integration alone, and the whole race frame (update and drawing) against
// the lake's three scenes alone under the same camera, each pair in the same run.
// Ratios print at the end.
#include <benchmark/benchmark.h>

#include "Ostrel/CScene.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "minigames/boat/CAIMovingBoat.h"
#include "minigames/boat/CBoat.h"
#include "minigames/boat/CMovingBoat.h"
#include "tests/support/KeyScript.h"
#include "tests/support/TestClock.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"boat"};
  CBoat* boat = nullptr;
  CTestClock clock;

  SFixture() {
    if (!g_pGameLogic)
      return;
    CreateGamePads();
    boat = game.Enter<CBoat>(CBoat::NAME);
    if (!boat || !boat->IsLoaded())
      return;
    // Select down, then up: the race starts.
    CKeyScript script;
    script.PressKey(FindActionKey("Menu", "Select"), 1);
    for (int frame = 0; frame < 4; ++frame)
      RunScriptedFrame(script, frame, clock);
  }
  ~SFixture() { DestroyGamePads(); }
};

SFixture* g_pFixture = nullptr;

CBoat* Racing(benchmark::State& state) {
  CBoat* boat = g_pFixture->boat;
  if (boat && boat->IsLoaded() && boat->GetState() == CBoat::STATE_RACE)
    return boat;
  state.SkipWithError("the race is not under way");
  return nullptr;
}

void BM_TwoBoatSteps(benchmark::State& state) {
  CBoat* boat = Racing(state);
  if (!boat)
    return;
  CFrameTime frame{0, 1.0f / 60};
  for (auto _ : state) {
    frame.time += frame.dt;
    boat->GetPlayerBoat()->Simulate(&frame, true);
    boat->GetRivalBoat()->Update(&frame);
  }
}
BENCHMARK(BM_TwoBoatSteps)->Unit(benchmark::kMicrosecond);

void BM_TwoBoatIntegrations(benchmark::State& state) {
  CBoat* boat = Racing(state);
  if (!boat)
    return;
  for (auto _ : state) {
    boat->GetPlayerBoat()->Integrate(1.0f / 60);
    boat->GetRivalBoat()->Integrate(1.0f / 60);
  }
}
BENCHMARK(BM_TwoBoatIntegrations)->Unit(benchmark::kMicrosecond);

void BM_RaceFrame(benchmark::State& state) {
  CBoat* boat = Racing(state);
  if (!boat)
    return;
  CBenchSampleModes::Frames(state, [&] {
    boat->Update();
    boat->Render();
  });
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LakeScenesOnly(benchmark::State& state) {
  CBoat* boat = Racing(state);
  if (!boat)
    return;
  CBenchSampleModes::Frames(state, [&] {
    CQWCamera& camera = boat->GetMainCamera();
    camera.Update();
    const QMatrix viewProjection = camera.GetViewProjection();
    for (CScene* scene : {boat->GetHorizon(), boat->GetGround(), boat->GetLakeBottom()})
      if (scene)
        scene->m_pMesh->Draw(&viewProjection);
  });
}
BENCHMARK(BM_LakeScenesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv,
                                   {{"BM_TwoBoatSteps", "BM_TwoBoatIntegrations"},
                                    {"BM_RaceFrame/real_time", "BM_LakeScenesOnly/real_time"}},
                                   40.0);
  delete g_pFixture;
  return result;
}
