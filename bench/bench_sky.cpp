// The world's sky per frame: the gradient, the 20-cloud ring, the sun with its
// glare, 200 space motes and the water's three passes, updated and drawn around a
// camera that turns a little every frame, against clearing the frame alone in the
// same run. Each frame clears, draws and reads the picture back so the drawing is
// finished. The ratio of the two times is printed at the end (target: under 6; the
// sky covers the screen about five times over). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "effects/CCloudRing.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CFrameTime.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/qwcamera.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

namespace fs = std::filesystem;

namespace {

// The engine started in a folder holding the shaders, a soft white texture under
// every sky texture name and the list naming them, loaded into a resource manager.
class CSkyBenchWorld {
 public:
  CSkyBenchWorld() {
    m_folder = Bench_MakeShaderFolder();
    if (m_folder.empty())
      return;
    const std::string data = m_folder + "/Data";
    SArgbImage soft{32, 32, std::vector<uint32_t>(32 * 32)};
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 32; ++x) {
        const float r = std::hypot(x - 15.5f, y - 15.5f) / 16;
        soft.pixels[y * 32 + x] = static_cast<uint32_t>(std::fmax(0.0f, 1 - r) * 255) << 24 | 0xFFFFFFu;
      }
    std::vector<SResEntry> list;
    for (const char* name : {"sun", "cloud", "magic2", "water"})
      list.push_back({"Texture", name, "Textures\\soft.tga", {}});
    if (!WriteGameFile(data, "validchars.dat", MakeXmlNameChars()) ||
        !WriteGameFile(data, "Textures\\soft.tga", WriteTga(soft, true)) ||
        !WriteGameFile(data, "sky.xml", WriteResList(list)))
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
    m_bReady = g_pResManager->LoadList("sky.xml");
  }
  ~CSkyBenchWorld() {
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
  // The next frame: `work` updates and draws between the clear and the read-back.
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

 private:
  std::string m_folder;
  fs::path m_previous;
  CEngineSession* m_session = nullptr;
  bool m_bReady = false;
  std::vector<uint32_t> m_pixels;
};

void BM_SkyFrame(benchmark::State& state) {
  CSkyBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no sky folder");
    return;
  }
  CSkyGradient gradient;
  CCloudRing clouds(20, "cloud");
  // The sun in view, so the glare is drawn too.
  CSun sun(QVec3(0, 1000, 300));
  CWaterSurface water;
  CSpaceParticleFactory factory;
  CSpaceFx motes(factory, 200, "magic2");
  CQWCamera camera;
  camera.SetFov(60);
  CFrameTime frame{0, 1.0f / 60};
  float yaw = 0;
  for (auto _ : state) {
    world.Frame([&] {
      yaw += 0.002f;
      frame.time += frame.dt;
      const QVec3 eye(0, 0, 200), view(std::sin(yaw) * 0.96f, std::cos(yaw) * 0.96f, 0.28f);
      camera.SetPosition(eye);
      camera.LookAt(eye + view, QVec3(0, 0, 1));
      camera.Update();
      const QMatrix& vp = camera.GetViewProjection();
      clouds.Update(eye, eye + view, &vp, eye, frame.dt);
      sun.Update(frame.dt, view, eye);
      water.Update(&frame, &camera);
      motes.Update(frame.dt, eye, view);
      ResetRenderStates();
      SetZBufferState(true, false);
      gradient.Render(view);
      clouds.Render();
      sun.Render(&vp);
      water.Render(&camera, 0, false);
      motes.Render(&vp);
      sun.RenderGlare();
    });
  }
}
BENCHMARK(BM_SkyFrame)->Unit(benchmark::kMicrosecond);

void BM_ClearFrame(benchmark::State& state) {
  CSkyBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no sky folder");
    return;
  }
  for (auto _ : state)
    world.Frame([] {});
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_SkyFrame", "BM_ClearFrame"}}, 6.0);
}
