// The main menu's frame in the sample game on llvmpipe (the background, the header,
// the two turning squares, the page's panel and buttons and the pointer), against a
// bare program replaying the same OpenGL calls in the same run, also at a small back
// buffer, which separates the pixels' cost from ours. Ratios print at the end.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "game/CMainMenu.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"menuframe"};
  CMainMenu* menu = nullptr;

  SFixture() {
    if (!g_pGameLogic)
      return;
    g_pGameLogic->Start();
    menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool bare, bool small) {
  CMainMenu* menu = g_pFixture->menu;
  if (!menu || !menu->IsLoaded()) {
    state.SkipWithError("the sample main menu did not load");
    return;
  }
  std::unique_ptr<CBenchSampleModes::CSmallBackBuffer> smaller;
  if (small)
    smaller = std::make_unique<CBenchSampleModes::CSmallBackBuffer>(200, 150);
  auto draw = [&] {
    menu->Update();
    menu->Render();
  };
  if (bare)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
}

QW_FRAME_BENCH(BM_MenuBareSameList, true, false)
QW_FRAME_BENCH(BM_MenuFrame, false, false)
QW_FRAME_BENCH(BM_MenuBareSameListSmall, true, true)
QW_FRAME_BENCH(BM_MenuFrameSmall, false, true)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithFrameRatios(argc, argv, "BM_Menu");
  delete g_pFixture;
  return result;
}
