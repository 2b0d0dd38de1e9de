// An update-only frame of the mini-game bench (its key script applied, the test
// clock ticked, the game logic's frame without drawing) over the bench's test mode
// at play, against the bare game frame of the same mode and logic in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchModeAtPlay.h"
#include "game/CMiniGameManager.h"
#include "tests/support/BenchGameMode.h"

namespace {

using SFixture = CBenchModeAtPlay<CBenchGameMode>;
SFixture* g_pFixture = nullptr;

void SetUp() {
  g_pFixture = new SFixture("minigamebench", CBenchGameMode::NAME, 2, [] {
    auto* created = new CBenchGameMode;
    created->m_fPlayLength = 1e9f;  // plays on for ever
    g_pGameLogic->GetMiniGameManager()->RegisterMode(CBenchGameMode::NAME, created);
  });
  // The script the timed frames read: a key held on every other frame.
  for (int frame = 0; frame < 64; frame += 2)
    g_pFixture->script.Hold("Common", "Zoom", frame, frame + 1);
}

bool Playing(benchmark::State& state) {
  return g_pFixture->Playing(state, CBenchGameMode::STATE_PLAY, "bench mode");
}

void BM_BareGameFrame(benchmark::State& state) {
  if (!Playing(state))
    return;
  for (auto _ : state)
    g_pGameLogic->Frame();
}
BENCHMARK(BM_BareGameFrame)->Unit(benchmark::kMicrosecond);

void BM_BenchFrameUpdateOnly(benchmark::State& state) {
  if (!Playing(state))
    return;
  int frame = 0;
  for (auto _ : state)
    RunScriptedFrame(g_pFixture->script, frame++ & 63, g_pFixture->clock);
}
BENCHMARK(BM_BenchFrameUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(argc, argv, SetUp, [] { delete g_pFixture; });
}
