// Luna's home's frame in the sample game on llvmpipe (the room, Luna, Komi, the
// magic motes and the soft-focus overlay), against the room alone under the same
// camera in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tools/samplegame/SampleGame.h"
#include "world/lunahome.h"

namespace fs = std::filesystem;

namespace {

struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CEngineSession> session;
  CLunaHome* home = nullptr;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-homeframe-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (!BuildSampleGame(SSampleGame{dir.string(), QW_SOURCE_DIR}))
      return;
    previous = fs::current_path();
    fs::current_path(dir);
    session = std::make_unique<CEngineSession>();
    CreateKeySets();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    g_pShaderManager = new CShaderManager("Materials\\");
    g_pShaderManager->SetFolderInKey(true);
    CGameData::GetInstance()->SetLanguageIndex(0);
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CGameData::GetInstance()->GetLiveSlot().SetVec3(CSaveSlot::OFS_POSITION, QVec3(0, -100, 0));
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
    g_pGameLogic = new CGameLogic;
    CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
    manager->RegisterModes();
    manager->LoadOrActivate("LunaHome", false);
    home = dynamic_cast<CLunaHome*>(manager->GetMode("LunaHome"));
  }
  ~SFixture() {
    delete g_pGameLogic;
    g_pGameLogic = nullptr;
    CPhraseManager::GetInstance()->Clear();
    ForgetXMLNameChars();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    DestroyKeySets();
    session.reset();
    std::error_code ec;
    if (!previous.empty())
      fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool whole) {
  CLunaHome* home = g_pFixture->home;
  if (!home || !home->IsLoaded()) {
    state.SkipWithError("the sample home did not load");
    return;
  }
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  CPlatDevice* device = g_Engine.pDevice;
  auto frame = [&] {
    g_fFrameTime = 0.02f;
    if (!Ostrel_FrameStart())
      return;
    ResetRenderStates();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    if (whole) {
      home->Update();
      home->Render();
    } else {
      home->GetCamera().Update();
      home->GetRoom().Render();
    }
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  frame();
  for (auto _ : state)
    frame();
}

void BM_HomeRoomOnly(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_HomeRoomOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HomeFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_pFixture;
  return 0;
}
