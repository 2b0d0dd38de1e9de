// Plasma balls per frame: ten balls (a sector's most) roaming their loops, updated
// and drawn with their rings, sparks and beams, against one ball in the same run.
// Each frame clears, draws and reads the picture back so the drawing is finished.
// The ratio of the two times is printed at the end (target: under 10, since ten
// balls should cost at most ten times one). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "scene/property.h"
#include "world/plasmaball.h"

namespace {

constexpr float kDt = 1.0f / 60;
const QVec3 kEye(0, -1500, 200);

class CBallBenchWorld : public CBenchTextureWorld {
 public:
  CBallBenchWorld()
      : CBenchTextureWorld(SArgbImage{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)}, "Textures\\white.tga",
                           {"balts_burbuls", "balts_blyns", "4_zhaibukai"}, "balls.xml") {
    // Front view: x to the right, z up, depth 0.5.
    m_mViewProjection._11 = 1.0f / 1200;
    m_mViewProjection._32 = 1.0f / 600;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  QMatrix m_mViewProjection;
};

// `count` balls on loops of four dummies side by side, Luna far away.
struct SBalls {
  std::vector<std::unique_ptr<CSceneDummy>> dummies;
  CPlasmaBallManager manager{0};

  explicit SBalls(int count) {
    GetPlasmaBallStates()->Reset();
    for (int b = 0; b < count; ++b) {
      CDummyGroup group;
      const QVec3 centre(-1000 + 220.0f * b, 0, 0);
      const QVec3 corners[4] = {{100, 0, 0}, {0, 100, 0}, {-100, 0, 0}, {0, -100, 0}};
      for (int i = 0; i < 4; ++i) {
        dummies.push_back(std::make_unique<CSceneDummy>());
        dummies.back()->position = centre + corners[i];
        if (i == 0) {
          dummies.back()->properties->Add("loader", "teleport");
          dummies.back()->properties->Add("MobID", std::to_string(b % 9).c_str());
        }
        group.push_back(dummies.back().get());
      }
      manager.AddFromLevelObject(&group);
    }
  }
  void Frame(const QMatrix& viewProjection) {
    manager.Update(kDt, kEye, QVec3(0, 0, 100000));
    manager.Render(viewProjection);
    manager.RenderFlash();
  }
};

void RunBalls(benchmark::State& state, int count) {
  CBallBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no ball folder");
    return;
  }
  SBalls balls(count);
  for (auto _ : state)
    world.Frame([&] { balls.Frame(world.m_mViewProjection); });
  state.counters["balls"] = balls.manager.GetBallCount();
}

void BM_TenPlasmaBalls(benchmark::State& state) { RunBalls(state, 10); }
BENCHMARK(BM_TenPlasmaBalls)->Unit(benchmark::kMicrosecond);

void BM_OnePlasmaBall(benchmark::State& state) { RunBalls(state, 1); }
BENCHMARK(BM_OnePlasmaBall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_TenPlasmaBalls", "BM_OnePlasmaBall"}}, 10.0);
}
