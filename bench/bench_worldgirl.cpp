// Luna's figure per frame: the seven outfit parts of her composite figure, each a
// world girl updated (steering, state machine) and drawn, against one girl updated
// and drawn the same way in the same run. Each frame clears, draws and reads the
// picture back so the drawing is finished. The ratio of the two times is printed at
// the end (target: under 8, the cost growing no faster than the number of parts).
// Headless on llvmpipe like the tests, with the sample game's Luna.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/SoundLevels.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/lightpair.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "tools/samplegame/SampleGame.h"
#include "world/CWorldGirl.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 0.016f;
const QVec3 kCamera(0, -400, 150);

// The engine started in a folder holding the shaders and the sample game's Luna,
// with her list loaded.
class CGirlBenchWorld : public CBenchGameWorld {
 public:
  CGirlBenchWorld() : CBenchGameWorld([](const SSampleGame& game) { return BuildLuna(game); }) {
    if (!Started())
      return;
    m_bReady = g_pResManager->LoadList("World\\Config\\res_luna.xml");
    m_lights.Set(QVec3(0, 0, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
    // Seen from above: world x and y to the screen, z to depth.
    m_mViewProjection._11 = 1.0f / 100;
    m_mViewProjection._22 = 1.0f / 100;
    m_mViewProjection._33 = -1.0f / 1000;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }

  bool Ready() const { return m_bReady; }

  // The girls walk in circles (sideways seen from a fixed camera) and are drawn.
  void Run(benchmark::State& state, int parts) {
    std::vector<std::unique_ptr<CWorldGirl>> girls;
    for (int i = 0; i < parts; ++i) {
      girls.push_back(std::make_unique<CWorldGirl>("World\\Models\\luna0\\luna"));
      girls.back()->SetViewProjection(&m_mViewProjection, &m_lights);
      girls.back()->SetAxisX(1);
    }
    for (auto _ : state) {
      g_fGameTime = g_fGameTime + kDt;
      g_fFrameTime = kDt;
      DrawFrame([&] {
        for (auto& girl : girls)
          girl->Update(kCamera, kDt);
        for (auto& girl : girls)
          girl->Draw(false, false, 128);
      });
    }
  }

 private:
  bool m_bReady = false;
  QMatrix m_mViewProjection;
  CLightPair m_lights;
};

void BM_SevenGirlsFrame(benchmark::State& state) {
  CGirlBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no Luna folder");
    return;
  }
  world.Run(state, 7);
}
BENCHMARK(BM_SevenGirlsFrame)->Unit(benchmark::kMicrosecond);

void BM_OneGirlFrame(benchmark::State& state) {
  CGirlBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no Luna folder");
    return;
  }
  world.Run(state, 1);
}
BENCHMARK(BM_OneGirlFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_SevenGirlsFrame", "BM_OneGirlFrame"}}, 8.0);
}
