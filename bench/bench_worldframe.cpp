// The world mode's frame in sector 1 of the sample game on llvmpipe (sky, clouds,
// terrain, Luna, props, decorations, effects, the glow and the HUD), each against a
// bare program drawing the same draw list with plain OpenGL in the same run: its
// drawing alone and the full frame of play (update and drawing), also with the glow
// off and at a small back buffer, which separate the pixels' cost from ours. The
// terrain alone under the same camera is kept for scale. Ratios print at the end.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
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

enum class EFrame { TERRAIN, RENDER, WHOLE, BARE };
enum class EVariant { FULL, GLOW_OFF, SMALL };

void Frames(benchmark::State& state, EFrame what, EVariant variant) {
  CWorld* world = g_pFixture->world;
  if (!world || !world->IsLoaded()) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  std::unique_ptr<CBenchSampleModes::CSmallBackBuffer> small;
  if (variant == EVariant::SMALL)
    small = std::make_unique<CBenchSampleModes::CSmallBackBuffer>(200, 150);
  world->SetGlow(variant != EVariant::GLOW_OFF);
  // One frame of play first, so that the drawing alone sees the camera that play
  // puts behind Luna.
  if (what != EFrame::WHOLE)
    world->Update();
  auto draw = [&] {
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
  };
  if (what == EFrame::BARE)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
  world->SetGlow(true);
}

QW_FRAME_BENCH(BM_SectorOneTerrainOnly, EFrame::TERRAIN, EVariant::FULL)
QW_FRAME_BENCH(BM_SectorOneBareSameList, EFrame::BARE, EVariant::FULL)
QW_FRAME_BENCH(BM_SectorOneRenderOnly, EFrame::RENDER, EVariant::FULL)
QW_FRAME_BENCH(BM_SectorOneWorldFrame, EFrame::WHOLE, EVariant::FULL)
QW_FRAME_BENCH(BM_SectorOneBareSameListGlowOff, EFrame::BARE, EVariant::GLOW_OFF)
QW_FRAME_BENCH(BM_SectorOneRenderOnlyGlowOff, EFrame::RENDER, EVariant::GLOW_OFF)
QW_FRAME_BENCH(BM_SectorOneBareSameListSmall, EFrame::BARE, EVariant::SMALL)
QW_FRAME_BENCH(BM_SectorOneRenderOnlySmall, EFrame::RENDER, EVariant::SMALL)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv,
                                   {{"BM_SectorOneWorldFrame/real_time", "BM_SectorOneBareSameList/real_time"},
                                    {"BM_SectorOneRenderOnly/real_time", "BM_SectorOneBareSameList/real_time"},
                                    {"BM_SectorOneRenderOnlyGlowOff/real_time",
                                     "BM_SectorOneBareSameListGlowOff/real_time"},
                                    {"BM_SectorOneRenderOnlySmall/real_time", "BM_SectorOneBareSameListSmall/real_time"}},
                                   1.3);
  delete g_pFixture;
  return result;
}
