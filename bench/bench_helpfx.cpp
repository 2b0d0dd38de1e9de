// The buff effect per frame: its update and its three passes (the model in
// colour, the destination alpha cleared and the model written into it, the shine
// added through it), restarted whenever a run ends, against the same model drawn
// once per frame in the same run. Each frame clears, draws and reads the picture
// back so the drawing is finished. The ratio of the two times is printed at the
// end (target: under 3, the model drawn twice plus one screen rectangle and one
// quad). Headless on llvmpipe like the tests, with the sample game's effect models.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "Ostrel_src/CModelInstance.h"
#include "combat/CHelpFx.h"
#include "scene/animatedobj.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr float kFrame = 0.016f;

// The engine in a folder with the sample game's support-action effects loaded and
// a camera beside them.
class CHelpFxBenchWorld : public CBenchGameWorld {
 public:
  CHelpFxBenchWorld() : CBenchGameWorld([](const SSampleGame& game) { return BuildHelpFx(game); }) {
    if (!Started())
      return;
    m_bReady = g_pResManager->LoadList("Combat\\Common\\Config\\helpfx_res.xml");
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 0, 500);
    m_lights.m_vFirstColour = QVec3(160, 160, 160);
    m_lights.m_vSecondColour = QVec3(60, 60, 60);
    m_camera.SetPosition(QVec3(-120, 0, 20));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
  }
  bool Ready() const { return m_bReady; }

  CQWCamera m_camera;
  CLightPair m_lights;

 private:
  bool m_bReady = false;
};

void BM_BuffFxFrame(benchmark::State& state) {
  CHelpFxBenchWorld world;
  CCombatBuffFx fx;
  if (!world.Ready() || !fx.Create(&world.m_camera, &world.m_lights)) {
    state.SkipWithError("no effect folder");
    return;
  }
  for (auto _ : state) {
    world.DrawFrame([&] {
      if (!fx.IsRunning())
        fx.Start(7, 2.0f);
      fx.Update(kFrame);
      fx.Render();
    });
  }
}
BENCHMARK(BM_BuffFxFrame)->Unit(benchmark::kMicrosecond);

void BM_BuffModelFrame(benchmark::State& state) {
  CHelpFxBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no effect folder");
    return;
  }
  CAnimatedObj model("Fx", "buff_stone_skin", true);
  model.SetViewProjection(&world.m_camera.GetViewProjection(), &world.m_lights);
  model.GetModel()->m_vScale = QVec3(0.13f, 0.13f, 0.13f);
  for (auto _ : state)
    world.DrawFrame([&] { model.Draw(false, false, 128); });
}
BENCHMARK(BM_BuffModelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_BuffFxFrame", "BM_BuffModelFrame"}}, 3.0);
}
