// Luna's home's frame in the sample game on llvmpipe (the room, Luna, Komi, the
// magic motes and the soft-focus overlay), against a bare program drawing the same
// draw list with plain OpenGL in the same run, also at a small back buffer, which
// separates the pixels' cost from ours. The room alone under the same camera is
// kept for scale. Ratios print at the end.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchSampleModes.h"
#include "game/CSaveSlot.h"
#include "world/lunahome.h"

namespace {

struct SFixture {
  CBenchSampleModes game{"homeframe"};
  CLunaHome* home = nullptr;

  SFixture() {
    CGameData::GetInstance()->GetLiveSlot().SetVec3(CSaveSlot::OFS_POSITION, QVec3(0, -100, 0));
    home = game.Enter<CLunaHome>("LunaHome");
  }
};

SFixture* g_pFixture = nullptr;

enum class EFrame { ROOM, WHOLE, BARE };

void Frames(benchmark::State& state, EFrame what, bool small) {
  CLunaHome* home = g_pFixture->home;
  if (!home || !home->IsLoaded()) {
    state.SkipWithError("the sample home did not load");
    return;
  }
  std::unique_ptr<CBenchSampleModes::CSmallBackBuffer> smaller;
  if (small)
    smaller = std::make_unique<CBenchSampleModes::CSmallBackBuffer>(200, 150);
  auto draw = [&] {
    if (what != EFrame::ROOM) {
      home->Update();
      home->Render();
    } else {
      home->GetCamera().Update();
      home->GetRoom().Render();
    }
  };
  if (what == EFrame::BARE)
    CBenchSampleModes::BareFrames(state, draw);
  else
    CBenchSampleModes::Frames(state, draw);
}

QW_FRAME_BENCH(BM_HomeRoomOnly, EFrame::ROOM, false)
QW_FRAME_BENCH(BM_HomeBareSameList, EFrame::BARE, false)
QW_FRAME_BENCH(BM_HomeFrame, EFrame::WHOLE, false)
QW_FRAME_BENCH(BM_HomeBareSameListSmall, EFrame::BARE, true)
QW_FRAME_BENCH(BM_HomeFrameSmall, EFrame::WHOLE, true)

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  g_pFixture = new SFixture;
  const int result = RunWithFrameRatios(argc, argv, "BM_Home");
  delete g_pFixture;
  return result;
}
