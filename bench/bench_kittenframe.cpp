// A kitten game frame at play (the game logic's frame without drawing: the state
// machine, Luna, Bobo, the kitten, the pillows, the GUI, the chat, the screens, the
// magic motes, the level and the train) against its level and train alone updated
// by hand in the same run. Logic only.
#include <benchmark/benchmark.h>

#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchModeAtPlay.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenTrain.h"

namespace {

using SFixture = CBenchModeAtPlay<CKitten>;
SFixture* g_pFixture = nullptr;

bool Playing(benchmark::State& state) { return g_pFixture->Playing(state, CKitten::STATE_PLAY, "kitten game"); }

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
  return Bench_RunHeadless(
      argc, argv, [] { g_pFixture = new SFixture("kittenframe", CKitten::NAME, 3); }, [] { delete g_pFixture; });
}
