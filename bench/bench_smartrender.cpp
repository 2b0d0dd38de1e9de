// 2,000 render objects per frame through the smart renderer: sort time and draw time
// measured separately, each against a bare baseline in the same run.
//
//   BM_SortBaseline       2,000 squared distances computed and sorted as plain floats
//   BM_SmartRendererSort  Push, ComputeKeys, Sort and Reset of 2,000 static objects
//   BM_DrawBaseline       the same 2,000 model instances drawn directly, in a fixed order,
//                         with the render states set once per frame
//   BM_SmartRendererDraw  the sorted queue drawn by CSmartRenderer::Draw (render states
//                         per object and renderer runs included)
//
// The objects are the sample game's crates and (one in four, translucent) panes on a
// 50 x 40 grid, seen by a CQWCamera. Each draw frame clears, draws and reads the
// picture back so llvmpipe finishes its work. Headless like the tests.
//
// The sort reaches every object twice through virtual calls and sorts pointers whose
// keys live in the objects, so it stays within a few times the plain float sort; the
// draw adds the per-object render states to the bare draw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 50, kRows = 40, kObjects = kColumns * kRows;
constexpr int kWarmUpFrames = 3;

struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CViewerEngine> engine;
  std::unique_ptr<CResManager> resources;
  std::vector<std::unique_ptr<CStaticObj>> objects;
  CQWCamera camera;
  bool ok = false;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-smartrender-" + std::to_string(::getpid()));
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    SSampleGame game{dir.string(), QW_SOURCE_DIR};
    if (!BuildDataFolder(game) || !BuildProps(game) || !BuildSkinnedFigure(game) || !BuildTestScene(game))
      return;
    previous = fs::current_path();
    fs::current_path(dir);
    engine = std::make_unique<CViewerEngine>();
    resources = std::make_unique<CResManager>();
    g_pResManager = resources.get();
    if (!resources->LoadList("General\\Config\\testscene.xml"))
      return;
    QMatrix identity;
    MatrixIdentity(&identity);
    for (int i = 0; i < kObjects; ++i) {
      const bool pane = i % 4 == 3;
      auto o = std::make_unique<CStaticObj>("bench", pane ? "pane" : "crate");
      const QVec3 position((float(i % kColumns) - 24.5f) * 60, float(i / kColumns) * 60, 0);
      o->SetTransform(position, QVec3(1, 1, 1), identity);
      const QVec3 sun(0, -2000, 3000), colour(100, 100, 100), ambient(60, 60, 60);
      o->SetLights(sun, colour, 1, sun, colour, 0, ambient);
      if (pane) {
        o->SetAlpha(64);
        o->m_bAlphaLocked = true;
      }
      objects.push_back(std::move(o));
    }
    camera.SetPosition(QVec3(0, -900, 700));
    camera.LookAt(QVec3(0, 1000, 0), QVec3(0, 0, 1));
    for (auto& o : objects) {
      o->m_fVisibleDistance = -1;  // every object is drawn: the grid is the load
      o->UpdateVisibility(camera.GetPosition());
      o->SetViewProjection(&camera.GetViewProjection());
    }
    ok = true;
  }
  ~SFixture() {
    objects.clear();
    g_pResManager = nullptr;
    resources.reset();
    engine.reset();
    std::error_code ec;
    if (!previous.empty())
      fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

bool Ready(benchmark::State& state) {
  if (g_pFixture && g_pFixture->ok)
    return true;
  state.SkipWithError("cannot build the scene");
  return false;
}

void BM_SortBaseline(benchmark::State& state) {
  if (!Ready(state))
    return;
  const QVec3 eye = g_pFixture->camera.GetPosition();
  std::vector<float> keys(kObjects);
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      QVec3 p;
      g_pFixture->objects[i]->GetPosition(&p);
      const QVec3 d = p - eye;
      keys[i] = Vec3LengthSq(&d);
    }
    std::sort(keys.begin(), keys.end(), [](float a, float b) { return a > b; });
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SortBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SmartRendererSort(benchmark::State& state) {
  if (!Ready(state))
    return;
  CSmartRenderer renderer;
  const QVec3 eye = g_pFixture->camera.GetPosition();
  for (auto _ : state) {
    for (auto& o : g_pFixture->objects)
      renderer.Push(o.get());
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    benchmark::DoNotOptimize(renderer.GetItem(0));
    renderer.Reset();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SmartRendererSort)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One frame: clear to the game's reverse depth, draw, read back.
template <class DrawAll>
void RunFrames(benchmark::State& state, DrawAll drawAll) {
  CPlatDevice* device = g_Engine.pDevice;
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  auto frame = [&] {
    if (!Ostrel_FrameStart())
      return;
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF303840u, 0.0f, 0);
    drawAll();
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  device->ResetCounters();
  for (auto _ : state)
    frame();
  if (state.iterations() > 0)
    state.counters["draws_per_frame"] =
        double(device->GetCounters().calls[PLAT_OP_DRAWPRIMITIVE]) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_DrawBaseline(benchmark::State& state) {
  if (!Ready(state))
    return;
  const QMatrix* vp = &g_pFixture->camera.GetViewProjection();
  RunFrames(state, [&] {
    // The states every object needs, once per frame: opaque, depth on, bones at rest.
    g_pFixture->objects[0]->SetupDrawStates(128, false, true);
    for (auto& o : g_pFixture->objects)
      o->GetModel()->Draw(vp);
  });
}
BENCHMARK(BM_DrawBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmartRendererDraw(benchmark::State& state) {
  if (!Ready(state))
    return;
  CSmartRenderer renderer;
  for (auto& o : g_pFixture->objects)
    renderer.Push(o.get());
  renderer.ComputeKeys(g_pFixture->camera.GetPosition(), nullptr);
  renderer.Sort();
  RunFrames(state, [&] { renderer.Draw(nullptr); });
}
BENCHMARK(BM_SmartRendererDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  int result = RunWithRatios(argc, argv,
                             {{"BM_SmartRendererSort/real_time", "BM_SortBaseline/real_time"},
                              {"BM_SmartRendererDraw/real_time", "BM_DrawBaseline/real_time"}},
                             5.0);
  delete g_pFixture;
  g_pFixture = nullptr;
  return result;
}
