// Luna's home's frame in the sample game on llvmpipe (the room, Luna, Komi, the
// magic motes and the soft-focus overlay), against the room alone under the same
// camera in the same run.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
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

void Frames(benchmark::State& state, bool whole) {
  CLunaHome* home = g_pFixture->home;
  if (!home || !home->IsLoaded()) {
    state.SkipWithError("the sample home did not load");
    return;
  }
  CBenchSampleModes::Frames(state, [&] {
    if (whole) {
      home->Update();
      home->Render();
    } else {
      home->GetCamera().Update();
      home->GetRoom().Render();
    }
  });
}
void BM_HomeRoomOnly(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_HomeRoomOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HomeFrame(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return Bench_RunHeadless(argc, argv, [] { g_pFixture = new SFixture; }, [] { delete g_pFixture; });
}
