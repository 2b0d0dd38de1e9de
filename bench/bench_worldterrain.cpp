// The world terrain: one sample sector's three layers (base, alpha-only mask,
// second layer blended through the frame buffer's alpha) drawn per frame on
// llvmpipe, against the same sector's base layer alone in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "bench/BenchHeadless.h"
#include "platform/d3d/PlatDevice.h"
#include "tools/samplegame/SampleTerrain.h"
#include "tools/viewer/Viewer.h"
#include "world/CWorldTerrain.h"

namespace fs = std::filesystem;

namespace {

struct SFixture {
  fs::path dir, previous;
  std::unique_ptr<CViewerEngine> engine;

  SFixture() {
    // The process id in the folder name keeps two runs at the same time from sharing, or deleting,
    // each other's files.
    dir = fs::temp_directory_path() / ("qwbench-worldterrain-" + std::to_string(::getpid()));
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    SSampleGame game{dir.string(), QW_SOURCE_DIR};
    BuildTerrain(game);
    previous = fs::current_path();
    // The engine is created only after the working directory has moved into the generated folder,
    // and the old directory is remembered first for the way back.
    fs::current_path(dir);
    engine = std::make_unique<CViewerEngine>();
  }
  ~SFixture() {
    // The engine goes before its folder does, and the working directory is restored before the
    // removal. The error_code overloads keep a failing step from throwing out of the destructor.
    engine.reset();
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
};

SFixture* g_pFixture = nullptr;

void Frames(benchmark::State& state, bool allLayers) {
  CWorldTerrain terrain;
  terrain.LoadSector(1);
  COptimizedSceneMesh* base = terrain.GetSector(0).layers[0]->m_pOptMesh;
  QMatrix camera = ViewerCamera(QVec3(2000, 2000, 30), 2900, 0.5f);
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  CPlatDevice* device = g_Engine.pDevice;
  auto frame = [&] {
    if (!Ostrel_FrameStart())
      return;
    // Depth is cleared to 0, the far end here, since nearer texels carry larger depth and pass a
    // greater-or-equal test.
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0x00303840u, 0.0f, 0);
    if (allLayers) {
      terrain.Draw(&camera, 1, QVec3(0, 0, 0));
    } else {
      // The base mesh is drawn directly, so the depth test has to be set here. A less-or-equal
      // test against the cleared 0 would reject nearly everything.
      device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL);
      base->Draw(&camera);
    }
    // Reading the picture back waits for the rasteriser, so its work falls inside the timed frame.
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  // One untimed frame takes the costs of first use out of the measurement.
  frame();
  for (auto _ : state)
    frame();
}

void BM_BaseLayerFrame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_BaseLayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreeLayerFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_ThreeLayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(argc, argv, [] { g_pFixture = new SFixture; }, [] { delete g_pFixture; });
}
