// The world mode's frame in sector 1 of the sample game on llvmpipe (sky, clouds,
// terrain, Luna, props, decorations, effects and the HUD): its drawing alone, and
// the full frame of play (update and drawing), against the same sector's terrain
// alone under the same camera in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchSampleModes.h"
#include "dialog/CDialogVars.h"
#include "world/CWorld.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"worldframe"};
  CWorld* world = nullptr;

  SFixture() {
    world = game.Enter<CWorld>("World");
    // A game past its start conversation: the frames stay frames of play.
    CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  }
};

SFixture* g_pFixture = nullptr;

enum class EFrame { TERRAIN, RENDER, WHOLE };

void Frames(benchmark::State& state, EFrame what) {
  CWorld* world = g_pFixture->world;
  if (!world || !world->IsLoaded()) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  // One frame of play first, so that the drawing alone sees the camera that play
  // puts behind Luna.
  if (what == EFrame::RENDER)
    world->Update();
  CBenchSampleModes::Frames(state, [&] {
    if (what == EFrame::WHOLE)
      world->Update();
    if (what != EFrame::TERRAIN) {
      world->Render();
    } else {
      CFreeFlightCamera& camera = world->GetCamera();
      camera.Update();
      const QMatrix viewProjection = camera.GetViewProjection();
      world->GetTerrain().Draw(&viewProjection, 1, camera.GetPosition());
    }
  });
}

void BM_SectorOneTerrainOnly(benchmark::State& state) { Frames(state, EFrame::TERRAIN); }
BENCHMARK(BM_SectorOneTerrainOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SectorOneRenderOnly(benchmark::State& state) { Frames(state, EFrame::RENDER); }
BENCHMARK(BM_SectorOneRenderOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SectorOneWorldFrame(benchmark::State& state) { Frames(state, EFrame::WHOLE); }
BENCHMARK(BM_SectorOneWorldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(argc, argv, [] { g_pFixture = new SFixture; }, [] { delete g_pFixture; });
}
