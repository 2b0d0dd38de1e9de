// The shared mini-game widgets per frame: eight glow bars holding their light show
// (plate, four layers, white, two star layers, glow and border each) and a pie
// clock two thirds through its countdown (face, up to eight one-triangle draws and
// two digits), updated and drawn, against the same quads drawn plain as textured
// rectangles in the same run. Each frame clears, draws and reads the picture back
// so the drawing is finished. The ratio is printed at the end (target: under 3; the
// clock's sector is one device draw per triangle with its states set each time).
// Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "effects/EffectSupport.h"
#include "minigames/common/CGlowBar.h"
#include "minigames/common/CPieClock.h"
#include "world/CGauge.h"

namespace {

const char kList[] = "Widgets\\Config\\res.xml";
constexpr int kBars = 8;
// Quads of one glow bar in the hold: plate, four layers, white, two stars, glow, border.
constexpr int kQuadsPerBar = 10;

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) &&
         BuildWidgets(game);
}

bool LoadWidgets(CBenchGameWorld& world, benchmark::State& state) {
  if (world.Started() && g_pResManager->LoadList(kList))
    return true;
  state.SkipWithError("no widgets folder");
  return false;
}

// Four bars down each side, every one full and holding its stars.
std::vector<std::unique_ptr<CGlowBar>> MakeBars() {
  std::vector<std::unique_ptr<CGlowBar>> bars;
  for (int i = 0; i < kBars; ++i) {
    const bool left = i < kBars / 2;
    auto bar = std::make_unique<CGlowBar>(FindEffectTextureOrNull("energy_bar"),
                                          FindEffectTextureOrNull("energy_border"), left);
    bar->SetSize(200, 20);
    bar->SetPosition(QVec3(left ? 30.0f : 690.0f, 40.0f + 50.0f * static_cast<float>(i % (kBars / 2)), 0));
    bar->EnableGlow(true);
    for (int f = 0; f < 60; ++f)
      bar->Update(1.0f / 60, 1);
    bars.push_back(std::move(bar));
  }
  return bars;
}

void BM_WidgetsFrame(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadWidgets(world, state))
    return;
  {
    std::vector<std::unique_ptr<CGlowBar>> bars = MakeBars();
    CPieClock clock;
    clock.Load(nullptr, nullptr);
    clock.SetPosition(280, 300, 1.0f / 256);
    clock.SetTimeScale(1e9f);  // frames hardly move it: the sector stays two thirds round
    clock.Start(99);
    clock.Update(66e9f);
    for (auto _ : state) {
      world.DrawFrame([&] {
        SetZBufferState(false, false);
        for (auto& bar : bars) {
          bar->Update(1.0f / 60, 1);
          bar->Draw();
        }
        clock.Update(1.0f / 60);
        clock.Render();
      });
    }
  }
  g_pResManager->UnloadList(kList);
}
BENCHMARK(BM_WidgetsFrame)->Unit(benchmark::kMicrosecond);

// The same number of quads over the same places, one texture, no states beyond
// the rectangle call's own.
void BM_PlainQuads(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadWidgets(world, state))
    return;
  {
    std::vector<std::unique_ptr<CGlowBar>> bars = MakeBars();
    CPieClock clock;
    clock.SetPosition(280, 300, 1.0f / 256);
    CTexture* texture = FindEffectTextureOrNull("energy_bar");
    for (auto _ : state) {
      world.DrawFrame([&] {
        SetZBufferState(false, false);
        for (auto& bar : bars)
          for (int q = 0; q < kQuadsPerBar; ++q)
            DrawScreenRect(texture, bar->GetGauge().GetOuterRect(), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
        // Face, sector and two digits.
        for (int q = 0; q < 4; ++q)
          DrawScreenRect(texture, clock.GetFaceRect(), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
      });
    }
  }
  g_pResManager->UnloadList(kList);
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_WidgetsFrame", "BM_PlainQuads"}}, 3.0);
}
