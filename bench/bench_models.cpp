// 200 static models per frame: the sample game's house (a textured wall and two
// plain-coloured meshes) drawn in a 20 x 10 grid through the material batch, one
// transform and batch per model as the game draws its props. Each frame clears,
// draws and reads the 800 x 600 picture back so the rasterizer finishes its work.
// Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/Viewer.h"
#include "tools/viewer/ViewerModel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 20, kRows = 10;
constexpr int kWarmUpFrames = 5;

// The props written into a temporary game folder and the engine started there,
// once for the whole run: the engine starts once per process.
struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CViewerEngine> engine;
  CModel* house = nullptr;
  bool ok = false;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-models-" + std::to_string(::getpid()));
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    if (!BuildProps(SSampleGame{dir.string(), QW_SOURCE_DIR}))
      return;
    previous = fs::current_path();
    fs::current_path(dir);
    engine = std::make_unique<CViewerEngine>();
    house = LoadViewerModel("Props\\House");
    ok = true;
  }
  ~SFixture() {
    if (house)
      g_pModelManager->ReleaseModel(house);
    engine.reset();
    std::error_code ec;
    if (!previous.empty())
      fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

void BM_Draw200StaticModels(benchmark::State& state) {
  if (!g_pFixture->ok) {
    state.SkipWithError("cannot write the props");
    return;
  }
  CModel* house = g_pFixture->house;
  // The grid seen from above and in front; house i at ((i % 20) - 9.5, (i / 20) - 4.5) x 200.
  QMatrix camera = ViewerCamera(QVec3(0, 0, 0), 2000, 0.3f);
  std::vector<QMatrix> placed(kColumns * kRows);
  for (int i = 0; i < kColumns * kRows; ++i) {
    QMatrix world;
    MatrixTranslation(&world, (float(i % kColumns) - 9.5f) * 200, (float(i / kColumns) - 4.5f) * 200, 0);
    MatrixMultiply(&placed[i], &world, &camera);
  }
  CPlatDevice* device = g_Engine.pDevice;
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  auto frame = [&] {
    if (!Ostrel_FrameStart())
      return;
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF303840u, 1.0f, 0);
    device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_LESSEQUAL);
    for (const QMatrix& m : placed)
      DrawModelAtRest(house, m);
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  device->ResetCounters();
  for (auto _ : state)
    frame();
  SPlatDeviceCounters counters = device->GetCounters();
  if (state.iterations() > 0)
    state.counters["draws_per_frame"] = double(counters.calls[PLAT_OP_DRAWPRIMITIVE]) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);  // models per second
}
BENCHMARK(BM_Draw200StaticModels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(
      argc, argv, [] { g_pFixture = new SFixture; },
      [] {
        delete g_pFixture;
        g_pFixture = nullptr;
      });
}
