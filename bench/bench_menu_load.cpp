// The main menu's Load with its loading screen drawing from the second thread
// against the same load with no loading screen, in the same run, over the sample
// game's menu, frames paced at 60 a second as in the game. The ratio is printed at
// the end: the loading thread's frames share the device and (on llvmpipe) the
// processor with the load, so it costs something; the limit of 3 flags a loading
// screen that starves the load. Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "Ostrel_src/Ostrel.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CPhraseManager.h"
#include "tools/samplegame/SampleGame.h"

namespace {

// The whole sample game's folder (the menu's pages reach into many parts of it) with the engine started, the keys and phrases read.
class CMenuWorld {
 public:
  CMenuWorld() : m_world(BuildSampleGame) {
    if (!m_world.Started())
      return;
    // Frames paced at 60 a second as in the game: the loading thread draws no
    // faster than the display shows.
    Ostrel_SetFramePacing(true);
    CreateKeySets();
    CGameData::GetInstance()->SetLanguageIndex(0);
    CPhraseManager::GetInstance()->Clear();
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  }
  ~CMenuWorld() {
    Ostrel_SetFramePacing(false);
    CPhraseManager::GetInstance()->Clear();
    DestroyKeySets();
  }
  bool Ready() const { return m_world.Started(); }

 private:
  CBenchGameWorld m_world;
};

template <bool kWithLoadScreen>
void LoadMenu(benchmark::State& state) {
  CMenuWorld world;
  if (!world.Ready()) {
    state.SkipWithError("the sample menu could not be built");
    return;
  }
  for (auto _ : state) {
    CMainMenu menu;
    const bool loaded = kWithLoadScreen ? menu.Load() : menu.LoadWithoutLoadScreen();
    if (!loaded) {
      state.SkipWithError("the menu did not load");
      break;
    }
    menu.Unload();
  }
}

void BM_MenuLoadWithLoadScreen(benchmark::State& state) { LoadMenu<true>(state); }
void BM_MenuLoadAlone(benchmark::State& state) { LoadMenu<false>(state); }
BENCHMARK(BM_MenuLoadWithLoadScreen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MenuLoadAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_MenuLoadWithLoadScreen/iterations:10", "BM_MenuLoadAlone/iterations:10"}}, 3.0);
}
