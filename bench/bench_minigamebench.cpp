// An update-only frame of the mini-game bench (its key script applied, the test
// clock ticked, the game logic's frame without drawing) over the bench's test mode
// at play, against the bare game frame of the same mode and logic in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchSampleModes.h"
#include "tests/support/BenchGameMode.h"
#include "tests/support/KeyScript.h"
#include "tests/support/TestClock.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"minigamebench"};
  CBenchGameMode* mode = nullptr;
  CTestClock clock;
  CKeyScript script;

  SFixture() {
    if (!g_pGameLogic)
      return;
    CreateGamePads();
    auto* created = new CBenchGameMode;
    created->m_fPlayLength = 1e9f;  // plays on for ever
    g_pGameLogic->GetMiniGameManager()->RegisterMode(CBenchGameMode::NAME, created);
    mode = game.Enter<CBenchGameMode>(CBenchGameMode::NAME);
    // Select down, then up: the game starts.
    script.PressKey(FindActionKey("Menu", "Select"), 0);
    RunScriptedFrame(script, 0, clock);
    RunScriptedFrame(script, 1, clock);
    // The script the timed frames read: a key held on every other frame.
    script.Clear();
    for (int frame = 0; frame < 64; frame += 2)
      script.Hold("Common", "Zoom", frame, frame + 1);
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
  if (g_pFixture->mode && g_pFixture->mode->GetState() == CBenchGameMode::STATE_PLAY)
    return true;
  state.SkipWithError("the bench mode is not at play");
  return false;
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
  return Bench_RunHeadless(argc, argv, [] { g_pFixture = new SFixture; }, [] { delete g_pFixture; });
}
