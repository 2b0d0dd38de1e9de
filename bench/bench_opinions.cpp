// The villagers' opinions of an outfit as the dressing board asks for them every
// frame: GetOpinion for all twelve villagers, against the same table walk and sums
// with the colour term left out (no cosine). The ratio is printed at the end
// (target: under 4; the cosine per worn item is the whole difference).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchRatio.h"
#include "minigames/dressing/COpinionTable.h"

namespace {

COpinionTable MakeTable() {
  COpinionTable table;
  for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc)
    for (int part = 0; part < 4; ++part)
      for (int style = 0; style < 4; ++style)
        table.SetPart(npc, part, style, static_cast<float>((npc + part + style) % 12) / 12.0f,
                      static_cast<float>((npc * 3 + style) % 12) / 12.0f);
  return table;
}

const SOutfitRecord kOutfit[4] = {{0, 1, 3, 0.25f, 1}, {1, 2, 6, 0.5f, 1}, {2, 0, 1, 1.0f, 1}, {3, 3, 7, 0.0f, 1}};

void BM_GetOpinion(benchmark::State& state) {
  const COpinionTable table = MakeTable();
  for (auto _ : state) {
    float sum = 0;
    for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc)
      sum += table.GetOpinion(npc, kOutfit);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GetOpinion);

// The same lookups and clamped sums, base values only.
void BM_BaseSums(benchmark::State& state) {
  const COpinionTable table = MakeTable();
  for (auto _ : state) {
    float sum = 0;
    for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc) {
      const COpinionRecord& r = table.GetRecord(npc);
      float outfit = 0;
      for (const SOutfitRecord& item : kOutfit) {
        const float position = static_cast<float>(7 - item.sector) * 0.125f + item.blend * 0.125f;
        benchmark::DoNotOptimize(position);
        outfit += std::clamp(r.base[item.group][item.style], 0.0f, 1.0f);
      }
      sum += 0.25f * outfit;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaseSums);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_GetOpinion", "BM_BaseSums"}}, 4.0); }
