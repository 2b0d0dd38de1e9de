// The world's sky per frame: the gradient, the 20-cloud ring, the sun with its
// glare, 200 space motes and the water's three passes, updated and drawn around a
// camera that turns a little every frame, against clearing the frame alone in the
// same run. Each frame clears, draws and reads the picture back so the drawing is
// finished. The ratio of the two times is printed at the end (target: under 6; the
// sky covers the screen about five times over). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "effects/CCloudRing.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CFrameTime.h"
#include "scene/qwcamera.h"

namespace {

// A soft white spot (opaque in the middle, clear at the rim).
SArgbImage SoftSpot() {
  SArgbImage soft{32, 32, std::vector<uint32_t>(32 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x) {
      const float r = std::hypot(x - 15.5f, y - 15.5f) / 16;
      soft.pixels[y * 32 + x] = static_cast<uint32_t>(std::fmax(0.0f, 1 - r) * 255) << 24 | 0xFFFFFFu;
    }
  return soft;
}

// The engine with the soft spot under every sky texture name.
class CSkyBenchWorld : public CBenchTextureWorld {
 public:
  CSkyBenchWorld()
      : CBenchTextureWorld(SoftSpot(), "Textures\\soft.tga", {"sun", "cloud", "magic2", "water"}, "sky.xml") {}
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
