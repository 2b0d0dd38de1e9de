// The invention game's frame in the sample game on llvmpipe (Luna at the machine,
// the room, the bubbles, the glass, both cube grids, the reflections, the
// soft-focus overlay, the sparkles and the counters) against its room alone (the
// three passes of the ground under the same camera) and against a bare program
// drawing the frame's draw list with plain OpenGL, in the same run; at the 800 x 600
// of the tests and at the 1024 x 768 a player's full screen has. Ratios print at
// the end.
#include <benchmark/benchmark.h>

#include <memory>

#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CInvent.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"invent"};
  CInvent* mode = nullptr;

  SFixture() {
    mode = game.Enter<CInvent>(CInvent::NAME);
    if (mode && mode->IsLoaded()) {
      // From the seat, with both grids up, as while building.
      mode->GetCamera().SetPosition(QVec3(-0.479f, 132.424f, 61.51f));
      mode->GetCamera().LookAt(QVec3(-0.076f, -0.467f, 61.51f), QVec3(0, 0, 1));
      mode->GetBoard()->SetShown(true);
    }
  }
};

SFixture* g_pFixture = nullptr;

enum class EFrame { GROUND, WHOLE, BARE };

void Frames(benchmark::State& state, EFrame what, bool large) {
  CInvent* mode = g_pFixture->mode;
  if (!mode || !mode->IsLoaded()) {
    state.SkipWithError("the sample invention game did not load");
    return;
  }
  std::unique_ptr<CBenchSampleModes::CBackBufferOfSize> larger;
  if (large)
    larger = std::make_unique<CBenchSampleModes::CBackBufferOfSize>(1024, 768);
  auto draw = [&] {
    if (what == EFrame::GROUND) {
      mode->GetCamera().CQWCamera::Update();
      mode->GetGround().Render();
      SetBlendAlpha();
      mode->GetGround().RenderGlass();
      ClearZBuffer();
      mode->GetGround().RenderHighlights();
    } else {
      mode->Render();
    }
  };
  if (what == EFrame::BARE)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
}

QW_FRAME_BENCH(BM_InventGroundOnly, EFrame::GROUND, false)
QW_FRAME_BENCH(BM_InventBareSameList, EFrame::BARE, false)
QW_FRAME_BENCH(BM_InventFrame, EFrame::WHOLE, false)
QW_FRAME_BENCH(BM_InventGroundOnly1024, EFrame::GROUND, true)
QW_FRAME_BENCH(BM_InventBareSameList1024, EFrame::BARE, true)
QW_FRAME_BENCH(BM_InventFrame1024, EFrame::WHOLE, true)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv,
                                   {{"BM_InventFrame/real_time", "BM_InventBareSameList/real_time"},
                                    {"BM_InventFrame/real_time", "BM_InventGroundOnly/real_time"},
                                    {"BM_InventFrame1024/real_time", "BM_InventBareSameList1024/real_time"},
                                    {"BM_InventFrame1024/real_time", "BM_InventGroundOnly1024/real_time"}},
                                   2.0);
  delete g_pFixture;
  return result;
}
