// A sector's worth of level effects per frame: 60 birds (30 random, 30 on paths)
// through the smart renderer, 10 magic clouds of 100 sparkles, 5 magic pears, 5
// leaf streams and 5 dandelion emitters, all updated and drawn, against an empty
// frame in the same run. Each frame clears, draws and reads the picture back so
// the drawing is finished. The ratio of the two times is printed at the end
// (target: under 10 in the sanitizer build, where rebuilding the 500-odd sparkle
// quads dominates). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "effects/CBirdManager.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "scene/property.h"
#include "scene/smartrender.h"

namespace {

constexpr float kDt = 1.0f / 60;
const QVec3 kEye(0, -600, 100);

class CLevelFxBenchWorld : public CBenchTextureWorld {
 public:
  CLevelFxBenchWorld()
      : CBenchTextureWorld(SArgbImage{16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu)}, "Textures\\white.tga",
                           {"birds", "magic2", "leaf", "seed", "sparkle"}, "levelfx.xml") {
    // Front view: x to the right, z up, depth 0.5.
    m_mViewProjection._11 = 1.0f / 800;
    m_mViewProjection._32 = 1.0f / 600;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  QMatrix m_mViewProjection;
};

// The dummies of the groups, kept while the effects are built.
class CDummies {
 public:
  CDummyGroup Group(const std::vector<std::pair<QVec3, std::vector<std::pair<const char*, const char*>>>>& specs) {
    CDummyGroup group;
    for (const auto& [position, properties] : specs) {
      m_dummies.push_back(std::make_unique<CSceneDummy>());
      CSceneDummy* d = m_dummies.back().get();
      d->position = position;
      for (const auto& [name, value] : properties)
        d->properties->Add(name, value);
      group.push_back(d);
    }
    return group;
  }

 private:
  std::vector<std::unique_ptr<CSceneDummy>> m_dummies;
};

struct SLevelFx {
  CBirdManager birds;
  CMagicCloudManager clouds;
  CMagicPearManager pears;
  CLeafStreams leaves;
  CDandelionManager dandelions;

  void Build() {
    CDummies dummies;
    for (int i = 0; i < 30; ++i) {
      const float x = -600 + 40.0f * i;
      CDummyGroup path = dummies.Group({{{x, 0, 200}, {{"Loader", "path"}}}, {{x + 300, 3000, 400}, {}}});
      birds.AddPath(&path);
    }
    for (int i = 0; i < 10; ++i) {
      CDummyGroup cloud = dummies.Group({{{-500 + 100.0f * i, 0, 150},
                                          {{"Loader", "magic"}, {"texture", "sparkle"}, {"count", "100"},
                                           {"size", "12"}}}});
      clouds.AddFromObject(cloud[0]);
    }
    for (int i = 0; i < 5; ++i) {
      const float x = -400 + 200.0f * i;
      CDummyGroup pear = dummies.Group({{{x, 0, 120}, {{"Loader", "magicpear"}}}, {{x + 20, 0, 0}, {}}});
      pears.AddFromObject(&pear);
      leaves.AddStream(QVec3(x, 0, 300), QVec3(x + 100, 0, 0), QVec4(64, 64, 64, 1), "leaf", 2, 10, 10);
      CDummyGroup seeds = dummies.Group({{{x, 0, -200}, {{"Loader", "dandelion"}, {"count", "20"}, {"texture", "seed"}}},
                                         {{x, 0, 300}, {}},
                                         {{x + 100, 0, 350}, {}}});
      dandelions.AddFromObject(&seeds);
    }
    pears.LoadTexture();
    // Every pool full and every effect in its steady state.
    for (int i = 0; i < 30; ++i)
      birds.SpawnRandomBird(3, kEye);
    for (int i = 0; i < 600; ++i)
      Update();
  }
  void Update() {
    birds.Update(kDt, kEye);
    clouds.Update(kDt, kEye);
    pears.Update(kDt, kEye);
    leaves.Update(kDt, kEye);
    dandelions.Update(kDt, kEye);
  }
  void Render(const QMatrix& viewProjection) {
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    birds.SetViewProj(viewProjection);
    birds.AddToRenderer(&renderer);
    renderer.ComputeKeys(kEye);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    SetBlendAdditive();
    SetZBufferState(true, false);
    clouds.Render(viewProjection);
    pears.Render(viewProjection);
    dandelions.Render(viewProjection);
    leaves.Render(viewProjection);
  }
};

void BM_LevelEffectsFrame(benchmark::State& state) {
  CLevelFxBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no level effects folder");
    return;
  }
  auto fx = std::make_unique<SLevelFx>();
  fx->Build();
  for (auto _ : state)
    world.Frame([&] {
      fx->Update();
      fx->Render(world.m_mViewProjection);
    });
  state.counters["birds"] = fx->birds.GetRandomCount() + fx->birds.GetPathBirdCount();
  int sparkles = 0;
  for (int i = 0; i < fx->clouds.GetCount(); ++i)
    sparkles += fx->clouds.GetCloud(i)->GetLiveCount();
  state.counters["sparkles"] = sparkles;
}
BENCHMARK(BM_LevelEffectsFrame)->Unit(benchmark::kMicrosecond);

// The same frame with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
  CLevelFxBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no level effects folder");
    return;
  }
  for (auto _ : state)
    world.Frame([] {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_LevelEffectsFrame", "BM_EmptyFrame"}}, 10.0);
}
