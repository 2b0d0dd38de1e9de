// Two full smoke emitters per frame (300 puffs each, as the kitten rescue keeps
// them): moved, emitted, their quads sorted by height and drawn, against the same
// 600 quads drawn unsorted through one batch each frame in the same run. Each
// frame clears, draws and reads the picture back so the drawing is finished. The
// ratio of the two times is printed at the end (target: under 2, the moving and
// sorting costing at most as much as the drawing). Headless on llvmpipe like the
// tests.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "effects/CSmokeFx.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;
const QVec3 kEye(0, -300, 60), kTarget(0, -299, 60);

// The engine started in a folder holding the shaders and a white "smoke_black"
// texture named in a list, loaded into a resource manager.
class CSmokeBenchWorld {
 public:
  CSmokeBenchWorld() {
    m_folder = Bench_MakeShaderFolder();
    if (m_folder.empty())
      return;
    const std::string data = m_folder + "/Data";
    SArgbImage white{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)};
    if (!WriteGameFile(data, "validchars.dat", MakeXmlNameChars()) ||
        !WriteGameFile(data, "Textures\\white.tga", WriteTga(white, true)) ||
        !WriteGameFile(data, "smoke.xml", WriteResList({{"Texture", "smoke_black", "Textures\\white.tga", {}}})))
      return;
    m_previous = fs::current_path();
    fs::current_path(m_folder);
    m_session = new CEngineSession;
    g_pFileOpener = new CFileOpener("Data\\");
    LoadXMLNameChars();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pTextureManager = new CTextureManager("");
    g_pResManager = new CResManager;
    m_bReady = g_pResManager->LoadList("smoke.xml");
    // Side view: x to the right, z up, depth 0.5.
    m_mViewProjection._11 = 1.0f / 150;
    m_mViewProjection._32 = 1.0f / 120;
    m_mViewProjection._42 = -0.5f;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  ~CSmokeBenchWorld() {
    if (!m_session)
      return;
    delete g_pResManager;
    g_pResManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    delete m_session;
    DestroyEngineWindow();
    fs::current_path(m_previous);
    fs::remove_all(m_folder);
  }

  bool Ready() const { return m_bReady; }
  // The next frame: `work` updates and draws, the picture is read back.
  template <class Work>
  void Frame(Work work) {
    ++g_iFrameCounter;
    CPlatDevice* device = g_Engine.pDevice;
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF404040u, 0, 0);
    work();
    device->EndScene();
    device->ReadBackBuffer(&m_pixels, nullptr, nullptr);
  }

  QMatrix m_mViewProjection;

 private:
  std::string m_folder;
  fs::path m_previous;
  CEngineSession* m_session = nullptr;
  bool m_bReady = false;
  std::vector<uint32_t> m_pixels;
};

// The kitten rescue's two emitters, run until each holds about its 300 puffs.
void MakeKittenSmoke(std::unique_ptr<CSmokeFx> smoke[2], const QMatrix& viewProjection) {
  smoke[0] = std::make_unique<CSmokeFx>(300, 3, -28, 0, 25, 13, 0, 0, "smoke_black", 3, 3);
  smoke[1] = std::make_unique<CSmokeFx>(300, 3, 28, 0, 25, -13, 0, 0, "smoke_black", 3, 3);
  smoke[0]->SetPosition(40, 0, 0);
  smoke[1]->SetPosition(-40, 0, 0);
  for (int i = 0; i < 2; ++i) {
    smoke[i]->SetEmitRate(1);
    for (int f = 0; f < 240; ++f)
      smoke[i]->Update(kEye, kTarget, viewProjection, kDt);
  }
}

void BM_SmokeSortedFrame(benchmark::State& state) {
  CSmokeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no smoke folder");
    return;
  }
  std::unique_ptr<CSmokeFx> smoke[2];
  MakeKittenSmoke(smoke, world.m_mViewProjection);
  double quads = 0;
  for (auto _ : state) {
    world.Frame([&] {
      for (auto& s : smoke) {
        s->Update(kEye, kTarget, world.m_mViewProjection, kDt);
        s->Render(nullptr);
        quads += s->GetQuadCount();
      }
    });
  }
  state.counters["quads_per_frame"] = benchmark::Counter(quads, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmokeSortedFrame)->Unit(benchmark::kMicrosecond);

// The same quads, taken once, drawn as they are every frame.
void BM_SmokeQuadsUnsorted(benchmark::State& state) {
  CSmokeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no smoke folder");
    return;
  }
  std::unique_ptr<CSmokeFx> smoke[2];
  MakeKittenSmoke(smoke, world.m_mViewProjection);
  std::vector<SFxQuad> quads;
  for (auto& s : smoke)
    for (unsigned i = 0; i < s->GetQuadCount(); ++i)
      quads.push_back(s->GetQuad(i));
  CTexture* texture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "smoke_black")->m_pTexture;
  CGPTri3D batch(texture, static_cast<int>(quads.size() * 6), 0);
  for (auto _ : state) {
    world.Frame([&] {
      SetBlendAlpha();
      SetZBufferState(true, false);
      SetTransformMatrix(&world.m_mViewProjection);
      batch.Begin();
      for (const SFxQuad& q : quads)
        batch.AddQuad(&q.corners[0].x, &q.corners[1].x, &q.corners[2].x, &q.corners[3].x,
                      static_cast<int>(q.color[0]), static_cast<int>(q.color[1]), static_cast<int>(q.color[2]),
                      static_cast<int>(q.color[3]));
      batch.End(true);
    });
  }
  state.counters["quads_per_frame"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_SmokeQuadsUnsorted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_SmokeSortedFrame", "BM_SmokeQuadsUnsorted"}}, 2.0);
}
