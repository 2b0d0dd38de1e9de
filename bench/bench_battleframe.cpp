// A battle's frame in the sample game on llvmpipe (the battle's update, then its
// drawing: the arena, the fighters, the effects, the interface), against the drawn
// arena's own frame alone under the same camera in the same run. The ratio of the
// two times is printed at the end.
#include <benchmark/benchmark.h>

#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "combat/CCombatCave.h"
#include "combat/Combat.h"
#include "game/CExecutor.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/smartrender.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"battleframe"};
  CCombat* combat = nullptr;

  // The battle entered as from the world, its intro flown untimed and the start
  // confirmed, so both runs see the small arena from the battle's cameras.
  SFixture() {
    g_iCombatLevel = 0;
    combat = game.Enter<CCombat>("CombatInWorld");
    if (!combat || !combat->IsLoaded())
      return;
    for (int i = 0; i < 400 && !combat->IsInIntroWait(); ++i) {
      g_fDeltaTime = 0.05f;
      combat->Update();
    }
    for (bool down : {true, false}) {
      Plat_ClearKeyboardState();
      Plat_SetKeyState(PLAT_VK_RETURN, down);
      CKeyboard::Update();
      combat->Update();
    }
  }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool whole) {
  CCombat* combat = g_pFixture->combat;
  if (!combat || !combat->IsLoaded()) {
    state.SkipWithError("the sample battle did not load");
    return;
  }
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  CBenchSampleModes::Frames(state, [&] {
    if (whole) {
      combat->Update();
      combat->Render();
    } else {
      CFreeFlightCamera& camera = combat->GetCamera();
      camera.Update();
      CCombatCave* arena = combat->GetArena(combat->IsSmallArenaDrawn() ? 1 : 0);
      arena->Update();
      arena->Render();
      renderer->ComputeKeys(camera.GetPosition());
      renderer->Sort();
      renderer->Draw(nullptr);
      renderer->Reset();
    }
  });
}
void BM_BattleArenaOnly(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_BattleArenaOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result =
      RunWithRatios(argc, argv, {{"BM_BattleFrame/real_time", "BM_BattleArenaOnly/real_time"}}, 3.0);
  delete g_pFixture;
  return result;
}
