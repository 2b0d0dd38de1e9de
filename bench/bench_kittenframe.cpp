// A kitten game frame at play (the game logic's frame without drawing: the state
// machine, Luna, Bobo, the kitten, the pillows, the GUI, the chat, the screens, the
// magic motes, the level and the train) against its level and train alone updated
// by hand in the same run. Logic only.
#include <benchmark/benchmark.h>

#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchSampleModes.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenTrain.h"
#include "tests/support/KeyScript.h"
#include "tests/support/TestClock.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"kittenframe"};
  CKitten* mode = nullptr;
  CTestClock clock;
  CKeyScript script;

  SFixture() {
    if (!g_pGameLogic)
      return;
    CreateGamePads();
    mode = game.Enter<CKitten>(CKitten::NAME);
    // Select down, then up: the game starts.
    script.PressKey(FindActionKey("Menu", "Select"), 0);
    RunScriptedFrame(script, 0, clock);
    RunScriptedFrame(script, 1, clock);
    RunScriptedFrame(script, 2, clock);
    script.Clear();
    g_pGameLogic->SetDrawingSkipped(true);
  }
  ~SFixture() {
    if (g_pGameLogic)
      g_pGameLogic->SetDrawingSkipped(false);
    DestroyGamePads();
  }
};

SFixture* g_pFixture = nullptr;

bool Playing(benchmark::State& state) {
  if (g_pFixture->mode && g_pFixture->mode->GetState() == CKitten::STATE_PLAY)
    return true;
  state.SkipWithError("the kitten game is not at play");
  return false;
}

void BM_KittenGameFrame(benchmark::State& state) {
  if (!Playing(state))
    return;
  int frame = 0;
  for (auto _ : state)
    RunScriptedFrame(g_pFixture->script, frame++, g_pFixture->clock);
}
BENCHMARK(BM_KittenGameFrame)->Unit(benchmark::kMicrosecond);

void BM_KittenLevelAndTrainAlone(benchmark::State& state) {
  if (!Playing(state))
    return;
  CKittenLevel* level = g_pFixture->mode->GetLevel();
  CKittenTrain* train = g_pFixture->mode->GetTrain();
  CFrameTime time = g_pFixture->mode->m_FrameTime;
  for (auto _ : state) {
    time.dt = 1.0f / 60;
    time.time += time.dt;
    level->SetTrainInCentre(train->GetSide() == CKittenTrain::SIDE_CENTRE);
    level->SetTrainStopped(train->IsStopped());
    level->Update(time);
    train->Update(time);
    benchmark::DoNotOptimize(train->GetTimeToCentre());
  }
}
BENCHMARK(BM_KittenLevelAndTrainAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(argc, argv, [] { g_pFixture = new SFixture; }, [] { delete g_pFixture; });
}
