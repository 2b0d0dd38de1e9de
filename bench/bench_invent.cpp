// The invention game's frame in the sample game on llvmpipe (Luna at the machine,
// the room, the bubbles, the glass, both cube grids, the reflections, the
// soft-focus overlay, the sparkles and the counters) against its room alone (the
// three passes of the ground under the same camera) and against a bare program
// drawing the frame's draw list with plain OpenGL, in the same run. Ratios print
// at the end.
#include <benchmark/benchmark.h>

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

void Frames(benchmark::State& state, EFrame what) {
  CInvent* mode = g_pFixture->mode;
  if (!mode || !mode->IsLoaded()) {
    state.SkipWithError("the sample invention game did not load");
    return;
  }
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

#define INVENT_BENCH(name, what)                                             \
  void name(benchmark::State& state) { Frames(state, EFrame::what); } \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime();

INVENT_BENCH(BM_InventGroundOnly, GROUND)
INVENT_BENCH(BM_InventBareSameList, BARE)
INVENT_BENCH(BM_InventFrame, WHOLE)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithRatios(argc, argv,
                                   {{"BM_InventFrame/real_time", "BM_InventBareSameList/real_time"},
                                    {"BM_InventFrame/real_time", "BM_InventGroundOnly/real_time"}},
                                   2.0);
  delete g_pFixture;
  return result;
}
