// The battle's small arena per frame: its update and its whole draw (sky, 20
// clouds, scene, rim pillars, birds, the queue drawn) from the centre view,
// against drawing its scene geometry alone in the same run. Each frame clears,
// draws and reads the picture back so the drawing is finished; the ratio of the
// two times is printed at the end (target: under 3). The arena is the sample
// game's. Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/Ostrel.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "combat/CCombatCamera.h"
#include "combat/CCombatCave.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "tools/samplegame/SampleArenas.h"
#include "tools/viewer/Viewer.h"

namespace fs = std::filesystem;

namespace {

// The sample game's data folder and shaders; the engine, the arena list and the
// small arena loaded there, the camera at the centre view.
struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CViewerEngine> engine;
  std::unique_ptr<CResManager> resources;
  CQWCamera camera;
  CLightPair lights;
  std::unique_ptr<CCombatCave> arena;
  bool ready = false;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-arena-" + std::to_string(::getpid()));
    const SSampleGame game{dir.string(), QW_SOURCE_DIR};
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    if (!BuildDataFolder(game) || !BuildArenas(game))
      return;
    previous = fs::current_path();
    fs::current_path(dir);
    engine = std::make_unique<CViewerEngine>();
    resources = std::make_unique<CResManager>();
    g_pResManager = resources.get();
    if (!resources->LoadList("Combat\\InWorld\\Config\\arena_res.xml"))
      return;
    CCombatCamera views;
    camera.SetFov(45);
    camera.SetNearFar(1, 50000);
    camera.SetPosition(views.GetViewEye(5));
    camera.LookAt(views.GetViewTarget(5), QVec3(0, 0, 1));
    camera.Update();
    arena = std::make_unique<CCombatCave>();
    arena->SetSmallArena(true);
    arena->SetCamera(&camera);
    arena->SetLights(&lights);
    ready = arena->Load() && arena->Activate();
  }
  ~SFixture() {
    arena.reset();
    g_pResManager = nullptr;
    resources.reset();
    engine.reset();
    std::error_code ec;
    if (!previous.empty())
      fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }

  // One frame: begin, clear, `work`, read the picture back, present.
  template <class Work>
  void Frame(Work work) {
    if (!Ostrel_FrameStart())
      return;
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF303840u, 0.0f, 0);
    work();
    g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height);
    Ostrel_FrameFinish();
  }

  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
};

SFixture* g_pFixture = nullptr;

void BM_ArenaFrame(benchmark::State& state) {
  if (!g_pFixture->ready) {
    state.SkipWithError("no arena");
    return;
  }
  CCombatCave& arena = *g_pFixture->arena;
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  auto frame = [&] {
    arena.Update();
    arena.Render();
    renderer->ComputeKeys(g_pFixture->camera.GetPosition());
    renderer->Sort();
    renderer->Draw(nullptr);
    renderer->Reset();
  };
  g_pFixture->Frame(frame);
  for (auto _ : state)
    g_pFixture->Frame(frame);
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneGeometryFrame(benchmark::State& state) {
  if (!g_pFixture->ready) {
    state.SkipWithError("no arena");
    return;
  }
  CSceneMesh* mesh = g_pFixture->arena->GetScene()->m_pMesh;
  const QMatrix* viewProjection = &g_pFixture->camera.GetViewProjection();
  auto frame = [&] {
    ResetRenderStates();
    mesh->Draw(viewProjection);
  };
  g_pFixture->Frame(frame);
  for (auto _ : state)
    g_pFixture->Frame(frame);
}
BENCHMARK(BM_SceneGeometryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv, {{"BM_ArenaFrame/real_time", "BM_SceneGeometryFrame/real_time"}}, 3.0);
  delete g_pFixture;
  return result;
}
