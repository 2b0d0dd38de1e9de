// A battle's frame in the sample game on llvmpipe (the battle's update, then its
// drawing: the arena, the fighters, the effects, the interface), against a bare
// program drawing the same draw list with plain OpenGL in the same run, also at a
// small back buffer, which separates the pixels' cost from ours. The drawn arena's
// own frame alone under the same camera is kept for scale. Slide shows the battle
// starts play as no-ops, as in the tests. Ratios print at the end.
#include <benchmark/benchmark.h>

#include <memory>

#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "combat/CCombatCave.h"
#include "combat/Combat.h"
#include "game/CExecutor.h"
#include "game/CMiniGameManager.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/smartrender.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"battleframe"};
  CCombat* combat = nullptr;

  // The battle entered as from the world, its intro flown untimed and the start
  // confirmed, so both runs see the small arena from the battle's cameras.
  SFixture() {
    SetSlideShowPlayer([](const char*, const char*, const char*) {});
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

enum class EFrame { ARENA, WHOLE, BARE };

void Frames(benchmark::State& state, EFrame what, bool small) {
  CCombat* combat = g_pFixture->combat;
  if (!combat || !combat->IsLoaded()) {
    state.SkipWithError("the sample battle did not load");
    return;
  }
  std::unique_ptr<CBenchSampleModes::CSmallBackBuffer> smaller;
  if (small)
    smaller = std::make_unique<CBenchSampleModes::CSmallBackBuffer>(200, 150);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  auto draw = [&] {
    if (what != EFrame::ARENA) {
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
  };
  if (what == EFrame::BARE)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
}

QW_FRAME_BENCH(BM_BattleArenaOnly, EFrame::ARENA, false)
QW_FRAME_BENCH(BM_BattleBareSameList, EFrame::BARE, false)
QW_FRAME_BENCH(BM_BattleFrame, EFrame::WHOLE, false)
QW_FRAME_BENCH(BM_BattleBareSameListSmall, EFrame::BARE, true)
QW_FRAME_BENCH(BM_BattleFrameSmall, EFrame::WHOLE, true)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithFrameRatios(argc, argv, "BM_Battle");
  delete g_pFixture;
  SetSlideShowPlayer(nullptr);
  return result;
}
