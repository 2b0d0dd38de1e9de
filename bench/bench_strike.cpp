// The mega strike per frame: its update and draw (seven emitters, 530 rays, the
// sprites, beams and screen tint) through a whole strike, frame after frame on a
// 16 ms clock, against one bare 80-ray emitter updated and drawn the same way in
// the same run. Each frame clears, draws and reads the picture back so the drawing
// is finished. The counter rays_per_frame is the average number of rays drawn;
// the ratio of the two times is printed at the end (target: under 8, the share of
// rays the mega strike draws at most compared with the emitter, plus its sprites).
// Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "combat/CKamehameStrikeFx.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 16;

const char* const kNames[] = {"kamehame_energy_ball", "kamehame_energy_glow", "kamehame_energy_ray",
                              "kamehame_circle",      "kamehame_ray",         "kamehame_wave",
                              "kamehame_cloud",       "kamehame_blank"};

// The engine started in a folder holding the shaders, a white texture under every
// strike texture name and the list naming them, loaded into a resource manager.
class CStrikeBenchWorld {
 public:
  CStrikeBenchWorld() {
    m_folder = Bench_MakeShaderFolder();
    if (m_folder.empty())
      return;
    const std::string data = m_folder + "/Data";
    SArgbImage white{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)};
    std::vector<SResEntry> list;
    for (const char* name : kNames)
      list.push_back({"Texture", name, "Textures\\white.tga", {}});
    if (!WriteGameFile(data, "validchars.dat", MakeXmlNameChars()) ||
        !WriteGameFile(data, "Textures\\white.tga", WriteTga(white, true)) ||
        !WriteGameFile(data, "strike.xml", WriteResList(list)))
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
    m_bReady = g_pResManager->LoadList("strike.xml");
    m_clock = new CFakeStrikeClock;
    // A side view over the strike: world y to the right, z up.
    m_mViewProjection._21 = 1.0f / 300;
    m_mViewProjection._32 = 1.0f / 200;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  ~CStrikeBenchWorld() {
    if (!m_session)
      return;
    delete m_clock;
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
  // The next frame: the clock moves on, `work` updates and draws, the picture is read back.
  template <class Work>
  void Frame(Work work) {
    m_iNowMs += kFrameMs;
    m_clock->SetMs(m_iNowMs);
    ++g_iFrameCounter;
    CPlatDevice* device = g_Engine.pDevice;
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF404040u, 0, 0);
    work();
    device->EndScene();
    device->ReadBackBuffer(&m_pixels, nullptr, nullptr);
  }
  int NowMs() const { return m_iNowMs; }

  QMatrix m_mViewProjection;

 private:
  std::string m_folder;
  fs::path m_previous;
  CEngineSession* m_session = nullptr;
  CFakeStrikeClock* m_clock = nullptr;
  bool m_bReady = false;
  int m_iNowMs = 0;
  std::vector<uint32_t> m_pixels;
};

// Rays an emitter draws this frame (all of its rays while it runs).
int DrawnRays(const CRayBurst& burst) { return burst.IsActive() ? burst.GetRayCount() : 0; }

int DrawnRays(const CKamehameStrikeFx& fx) {
  int n = DrawnRays(fx.GetChargeBurst());
  for (int i = 0; i < CKamehameStrikeFx::TRAIL_COUNT; ++i)
    n += DrawnRays(fx.GetTrail(i));
  for (int i = 0; i < CKamehameStrikeFx::IMPACT_COUNT; ++i)
    n += DrawnRays(fx.GetImpactBurst(i));
  return n;
}

void BM_MegaStrikeFrame(benchmark::State& state) {
  CStrikeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no strike folder");
    return;
  }
  CMegaKamehameStrikeFx fx(&world.m_mViewProjection);
  fx.SetChargeTime(1.7f);
  fx.SetFlightTime(0.35f);
  fx.SetImpactTime(1.0f);
  const QVec3 pet(0, -250, 0), enemy(0, 250, 0);
  double rays = 0;
  for (auto _ : state) {
    world.Frame([&] {
      if (!fx.IsActive()) {
        fx.SetFlightStart(pet.x, pet.y, pet.z);
        fx.SetFlightEnd(enemy.x, enemy.y, enemy.z);
        fx.SetTargetPoint(enemy);
        fx.SetHitKind(CKamehameStrikeFx::HIT);
        fx.Start(true);
      }
      fx.SetSourcePoint(pet);
      fx.SetTargetPoint(enemy);
      fx.Update();
      fx.Draw();
      rays += DrawnRays(fx);
    });
  }
  state.counters["rays_per_frame"] = benchmark::Counter(rays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MegaStrikeFrame)->Unit(benchmark::kMicrosecond);

void BM_EmitterFrame(benchmark::State& state) {
  CStrikeBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no strike folder");
    return;
  }
  CRayBurst burst;
  burst.Init(FindStrikeTexture("kamehame_wave"), &world.m_mViewProjection, 80, 30, 30, false);
  burst.SetBurst(true);
  burst.SetPosition(QVec3(0, 0, 0));
  double rays = 0;
  for (auto _ : state) {
    world.Frame([&] {
      if (!burst.IsActive())
        burst.Start(1.0f, 0, 60);
      burst.Update();
      burst.Draw();
      rays += DrawnRays(burst);
    });
  }
  state.counters["rays_per_frame"] = benchmark::Counter(rays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EmitterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_MegaStrikeFrame", "BM_EmitterFrame"}}, 8.0);
}
