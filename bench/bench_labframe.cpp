// A frame of the lab cleaning game at play in the sample game on llvmpipe (the
// mode's update and its whole drawing: the lab of level 1, Luna with the pump, the
// sparkles, the glow pass, the display), against the lab level drawn alone through
// the same camera in the same run. The ratio prints at the end (target: under 3,
// the full-screen glow pass included).
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "scene/lightpair.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"labframe"};
  CLabClean* lab = nullptr;

  SFixture() {
    CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_LABCLEAN_LEVEL, 1);
    lab = game.Enter<CLabClean>(CLabClean::NAME);
    if (!lab || !lab->IsLoaded())
      return;
    // Through the fade and the intro flight: the camera over the board.
    for (int i = 0; i < 200 && !lab->IsWaitingForStart(); ++i) {
      g_fFrameTime = 0.05f;
      g_fDeltaTime = 0.05f;
      lab->Update();
    }
  }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool whole) {
  CLabClean* lab = g_pFixture->lab;
  if (!lab || !lab->IsLoaded() || !lab->IsWaitingForStart()) {
    state.SkipWithError("the sample lab did not load");
    return;
  }
  CLightPair lights;
  lights.Set(lab->GetCamera().GetPosition(), QVec3(35, 35, 35), QVec3(70, 70, 70));
  CBenchSampleModes::Frames(state, [&] {
    g_fFrameTime = 1.0f / 60;
    g_fDeltaTime = 1.0f / 60;
    if (whole) {
      lab->Update();
      lab->Render();
    } else {
      lab->GetLevel()->Render(&lab->GetViewProjection(), &lights);
    }
  });
}

void BM_LabFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_LabFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LabLevelAlone(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_LabLevelAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv, {{"BM_LabFrame/real_time", "BM_LabLevelAlone/real_time"}}, 3.0);
  delete g_pFixture;
  return result;
}
