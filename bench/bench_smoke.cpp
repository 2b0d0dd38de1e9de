// Two full smoke emitters per frame (300 puffs each, as the kitten rescue keeps
// them): moved, emitted, their quads sorted by height and drawn, against the same
// 600 quads drawn unsorted through one batch each frame in the same run. Each
// frame clears, draws and reads the picture back so the drawing is finished. The
// ratio of the two times is printed at the end (target: under 2, the moving and
// sorting costing at most as much as the drawing). Headless on llvmpipe like the
// tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "effects/CSmokeFx.h"

namespace {

constexpr float kDt = 1.0f / 60;
const QVec3 kEye(0, -300, 60), kTarget(0, -299, 60);

// The engine with a white "smoke_black" texture, and a side view.
class CSmokeBenchWorld : public CBenchTextureWorld {
 public:
  CSmokeBenchWorld()
      : CBenchTextureWorld(SArgbImage{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)}, "Textures\\white.tga",
                           {"smoke_black"}, "smoke.xml") {
    // Side view: x to the right, z up, depth 0.5.
    m_mViewProjection._11 = 1.0f / 150;
    m_mViewProjection._32 = 1.0f / 120;
    m_mViewProjection._42 = -0.5f;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }

  QMatrix m_mViewProjection;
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
