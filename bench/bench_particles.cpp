// 1,000 particles with trails updated and drawn per frame (CParticleSystemEx:
// physics with six bouncing planes keeping them in a box, eight-point ribbons,
// additive sprites) against 1,000 plain CGPSprite sprites of the same size drawn the
// same way, in the same run, headless on llvmpipe. Each frame clears, draws and
// reads the 800 x 600 picture back so both finish their work. The ratio printed at
// the end is the particle frame's time over the plain sprites' frame.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Sparvelle/CParticleSystemEx.h"
#include "platform/win/PlatRand.h"
#include "tests/support/EngineSession.h"

namespace fs = std::filesystem;

namespace {

constexpr int kParticles = 1000;
constexpr int kWarmUpFrames = 30;
constexpr float kStep = 1.0f / 60.0f;

// The engine in a folder with the game's shaders, the sprite view and shader
// registry made as the game makes them.
class CBenchEngine {
 public:
  CBenchEngine() : m_folder(Bench_MakeShaderFolder()) {
    m_previous = fs::current_path();
    fs::current_path(m_folder);
    m_session = std::make_unique<CEngineSession>();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    // As the game draws: no culling.
    if (g_Engine.pDevice)
      g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  }
  ~CBenchEngine() {
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    m_session.reset();
    DestroyEngineWindow();
    fs::current_path(m_previous);
    fs::remove_all(m_folder);
  }
  bool Ok() const { return !m_folder.empty() && g_Engine.pDevice; }

 private:
  std::string m_folder;
  fs::path m_previous;
  std::unique_ptr<CEngineSession> m_session;
};

// A camera 300 units in front of the box, as the pixel tests place theirs.
void Camera(QMatrix* viewProjection, QVec3* right) {
  QVec3 eye(0, -300, 0), at(0, 0, 0), up(0, 0, 1);
  QMatrix view, projection;
  MatrixLookAtLH(&view, &eye, &at, &up);
  MatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1, 2000);
  MatrixMultiply(viewProjection, &view, &projection);
  *right = QVec3(viewProjection->_11, viewProjection->_21, viewProjection->_31);
  Vec3Normalize(right, right);
}

template <class F>
void TimeFrames(benchmark::State& state, F frame) {
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  for (auto _ : state)
    frame();
}

void CountLit(benchmark::State& state, const std::vector<uint32_t>& pixels) {
  int lit = 0;
  for (uint32_t p : pixels)
    lit += (p & 0xFFFFFF) != 0;
  state.counters["lit"] = lit;
}

void BM_ParticlesWithTrails(benchmark::State& state) {
  CBenchEngine engine;
  if (!engine.Ok()) {
    state.SkipWithError("no engine");
    return;
  }
  Plat_SRand(1);
  CParticleSystemEx ps;
  ps.m_uEmitCount = kParticles;
  ps.m_fEmitInterval = 0;  // all at the first update, none after (see below)
  ps.m_fLife = 1e9f;       // they live on, bouncing in the box
  ps.m_fSpeedSpread = 60;
  ps.m_bApproachTarget = false;
  ps.m_fTrailFadeRate = 1;
  ps.m_fTrailWidth = 1;
  ps.SetPoolSize(kParticles, 8);
  ps.SetSize(3 * 300);  // 3 virtual units across at 300 units
  ps.SetRecycle(true);
  // One colour over the whole ramp, so young particles show too.
  ps.GetRamp().SetGradient(0, 255, 60, 40, 20, 60, 40, 20, 255, 255);
  const QVec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const QVec3& n : normals)
    ps.AddPlane(n, n * -80.0f, 1, 0);
  ps.Update(kStep);
  ps.m_fEmitInterval = 1e9f;
  QMatrix viewProjection;
  QVec3 right;
  Camera(&viewProjection, &right);
  CPlatDevice* device = g_Engine.pDevice;
  std::vector<uint32_t> pixels;
  auto frame = [&] {
    ++g_iFrameCounter;
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0, 0);
    ps.Update(kStep);
    ps.Render(viewProjection, right);
    device->EndScene();
    device->ReadBackBuffer(&pixels, nullptr, nullptr);
  };
  TimeFrames(state, frame);
  state.counters["live"] = ps.GetLiveCount();
  state.counters["sprites"] = ps.GetDrawnSprites();
  state.counters["trail_vertices"] = ps.GetDrawnTrailVertices();
  CountLit(state, pixels);
}
BENCHMARK(BM_ParticlesWithTrails)->Unit(benchmark::kMillisecond);

// The baseline: as many sprites of the same size, positions and colour from a fixed
// table, through the same batch and blending.
void BM_PlainSprites(benchmark::State& state) {
  CBenchEngine engine;
  if (!engine.Ok()) {
    state.SkipWithError("no engine");
    return;
  }
  CGPSprite sprites(nullptr, kParticles);
  std::vector<float> corners;
  for (int i = 0; i < kParticles; ++i) {
    float x = 2048.0f - 100 + static_cast<float>(i % 40) * 5, y = 2048.0f - 60 + static_cast<float>(i / 40) * 5;
    corners.insert(corners.end(), {x - 3, y - 1.5f, 0.5f, x + 3, y + 1.5f, 0.5f});
  }
  CPlatDevice* device = g_Engine.pDevice;
  std::vector<uint32_t> pixels;
  auto frame = [&] {
    ++g_iFrameCounter;
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0, 0);
    SetZBufferState(true, false);
    SetBlendAdditive();
    sprites.Begin();
    for (int i = 0; i < kParticles; ++i)
      sprites.Rect4fv(&corners[size_t(i) * 6], &corners[size_t(i) * 6 + 3], 60, 40, 20, 128);
    sprites.End(true);
    ResetRenderStates();
    device->EndScene();
    device->ReadBackBuffer(&pixels, nullptr, nullptr);
  };
  TimeFrames(state, frame);
  CountLit(state, pixels);
}
BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  // Nearly all of the particle frame is the rasterizer filling the ribbons (they
  // light about twice the pixels of the sprites); the limit guards against the
  // simulation or the batch filling growing into a visible share.
  return RunWithRatios(argc, argv, {{"BM_ParticlesWithTrails", "BM_PlainSprites"}}, 6.0);
}
