// The world mode's frame in sector 1 of the sample game on llvmpipe (sky, clouds,
// terrain, Luna, props, decorations, effects and the HUD): its drawing alone, and
// the full frame of play (update and drawing), against the same sector's terrain
// alone under the same camera in the same run.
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
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tools/samplegame/SampleGame.h"
#include "world/CWorld.h"

namespace fs = std::filesystem;

namespace {

struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CEngineSession> session;
  CWorld* world = nullptr;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-worldframe-" + std::to_string(::getpid()));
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
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
    g_pGameLogic = new CGameLogic;
    CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
    manager->RegisterModes();
    manager->LoadOrActivate("World", false);
    world = dynamic_cast<CWorld*>(manager->GetMode("World"));
    // A game past its start conversation: the frames stay frames of play.
    CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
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

enum class EFrame { TERRAIN, RENDER, WHOLE };

void Frames(benchmark::State& state, EFrame what) {
  CWorld* world = g_pFixture->world;
  if (!world || !world->IsLoaded()) {
    state.SkipWithError("the sample world did not load");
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
    if (what == EFrame::WHOLE)
      world->Update();
    if (what != EFrame::TERRAIN) {
      world->Render();
    } else {
      CFreeFlightCamera& camera = world->GetCamera();
      camera.Update();
      const QMatrix viewProjection = camera.GetViewProjection();
      world->GetTerrain().Draw(&viewProjection, 1, camera.GetPosition());
    }
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  // One frame of play first, so that the drawing alone sees the camera that play
  // puts behind Luna.
  if (what == EFrame::RENDER)
    world->Update();
  frame();
  for (auto _ : state)
    frame();
}

void BM_SectorOneTerrainOnly(benchmark::State& state) { Frames(state, EFrame::TERRAIN); }
BENCHMARK(BM_SectorOneTerrainOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SectorOneRenderOnly(benchmark::State& state) { Frames(state, EFrame::RENDER); }
BENCHMARK(BM_SectorOneRenderOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SectorOneWorldFrame(benchmark::State& state) { Frames(state, EFrame::WHOLE); }
BENCHMARK(BM_SectorOneWorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
