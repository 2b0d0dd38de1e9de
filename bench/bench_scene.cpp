// Scene files: reading a 1,000,000-vertex ".bsc" terrain against reading the same
// file raw in the same run (target: within 2x), both into system memory and with
// the vertex buffers made on the device, and drawing the whole scene per frame on
// llvmpipe against an empty frame. Headless like the tests.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "platform/d3d/PlatDevice.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/samplegame/SampleTerrain.h"
#include "tools/viewer/Viewer.h"

namespace fs = std::filesystem;

namespace {

const char kScene[] = "Terrain\\Big.bsc";

// A game folder with the game's shaders and a 409 x 409-cell height field of
// 1,003,686 vertices in 49 chunks; the engine starts there when first needed.
struct SFixture {
  fs::path dir, previous;
  size_t fileSize = 0;
  size_t vertices = 0;
  std::unique_ptr<CViewerEngine> engine;

  SFixture() {
    dir = fs::temp_directory_path() / ("qwbench-scene-" + std::to_string(::getpid()));
    fs::path shaders = dir / "VFS" / "Shaders";
    fs::create_directories(shaders);
    for (const auto& entry : fs::directory_iterator(fs::path(QW_SOURCE_DIR) / "VFS" / "Shaders"))
      fs::copy_file(entry.path(), shaders / entry.path().filename(), fs::copy_options::overwrite_existing);
    SHeightField field;
    field.cells = 409;
    field.cellSize = 10;
    field.chunkCells = 64;
    SBscScene scene = MakeHeightFieldGround(field);
    for (const SBscChunk& c : scene.chunks)
      for (const SBscBatch& b : c.batches)
        vertices += b.vertices.size();
    std::string bytes = WriteBsc(scene, 261);
    fileSize = bytes.size();
    const std::string data = (dir / "QW_BigFile").string();
    SArgbImage texel{4, 4, std::vector<uint32_t>(16, 0xFF4A8A30u)};
    WriteGameFile(data, kScene, bytes);
    WriteGameFile(data, "Terrain\\Materials\\Grass.mat", WriteMat(MatTextured("Texture1", "grass.bmp")));
    WriteGameFile(data, "Terrain\\Materials\\Rock.mat", WriteMat(MatTextured("Texture1", "grass.bmp")));
    WriteGameFile(data, "Terrain\\Textures\\grass.bmp", WriteBmp(texel, BMP_RGB24, false));
    previous = fs::current_path();
    fs::current_path(dir);
  }
  ~SFixture() {
    engine.reset();
    std::error_code ec;
    fs::current_path(previous, ec);
    fs::remove_all(dir, ec);
  }
  void StartEngine() {
    if (!engine)
      engine = std::make_unique<CViewerEngine>();
  }
};

SFixture* g_pFixture = nullptr;

void BM_RawRead(benchmark::State& state) {
  std::vector<char> buffer(g_pFixture->fileSize);
  const std::string path = (g_pFixture->dir / "QW_BigFile" / "Terrain" / "Big.bsc").string();
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_pFixture->fileSize));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// Loads the scene as the game does: materials and textures from the scene's folder.
std::unique_ptr<CScene> LoadScene() {
  g_pShaderManager->SetFolder("Terrain\\Materials\\");
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix("Terrain\\Textures\\");
  auto scene = std::make_unique<CScene>(kScene);
  g_pShaderManager->SetFolder("");
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix("");
  return scene;
}

// Into system memory: no device, the vertices stay with the materials.
void BM_SceneLoad(benchmark::State& state) {
  CFileOpener opener("QW_BigFile\\");
  CShaderManager materials("Materials\\");
  materials.SetFolderInKey(true);
  g_pFileOpener = &opener;
  g_pShaderManager = &materials;
  for (auto _ : state) {
    auto scene = LoadScene();
    benchmark::DoNotOptimize(scene->m_pMesh->m_Chunks.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_pFixture->fileSize));
  state.counters["vertices"] = double(g_pFixture->vertices);
  g_pShaderManager = nullptr;
  g_pFileOpener = nullptr;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// With the engine running: every batch becomes a vertex buffer of the device.
void BM_SceneLoadOnDevice(benchmark::State& state) {
  g_pFixture->StartEngine();
  LoadScene();  // the first load also makes the driver's programs and the texture
  for (auto _ : state) {
    auto scene = LoadScene();
    benchmark::DoNotOptimize(scene->m_pMesh->m_Chunks.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_pFixture->fileSize));
}
BENCHMARK(BM_SceneLoadOnDevice)->Unit(benchmark::kMillisecond);

// One frame: begin, draw (or not), read the picture back so the rasterizer
// finishes its work, present.
void Frames(benchmark::State& state, bool draw) {
  g_pFixture->StartEngine();
  auto scene = LoadScene();
  QMatrix camera = ViewerCamera(QVec3(2045, 2045, 30), 2900, 0.5f);
  std::vector<uint32_t> pixels;
  unsigned w = 0, h = 0;
  CPlatDevice* device = g_Engine.pDevice;
  auto frame = [&] {
    if (!Ostrel_FrameStart())
      return;
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF303840u, 1.0f, 0);
    device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_LESSEQUAL);
    if (draw)
      scene->m_pMesh->Draw(&camera);
    device->ReadBackBuffer(&pixels, &w, &h);
    Ostrel_FrameFinish();
  };
  frame();
  for (auto _ : state)
    frame();
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(draw ? g_pFixture->vertices : 0));
}

void BM_EmptyFrame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneDrawFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_SceneDrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  int result =
      RunWithRatios(argc, argv, {{"BM_SceneLoad", "BM_RawRead"}, {"BM_SceneLoadOnDevice", "BM_RawRead"}}, 2.0);
  delete g_pFixture;
  return result;
}
