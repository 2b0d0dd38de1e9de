// The invention game's shape test on its largest shape (26 cubes in a 5 x 3 x 3
// box), against a bare baseline in the same run:
//
//   BM_OneBoxCompare   the 45 cells of two boxes compared once, as plain bools
//   BM_MatchSame       CCubeMgr::Matches of the shape against itself
//   BM_MatchOther      Matches against another shape of the same count and box, so
//                      that every orientation of equal size is tried and fails
//
// Matches tries up to 48 orientations; only those whose box sizes agree compare
// cells (16 here), and counting and bounding both grids scans their 1331 cells, so
// it stays within a few dozen box compares.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "minigames/invent/CCubeMgr.h"

namespace {

const QVec3 kOffset(-20, 0, 0), kCentre(0, 0, 65);

std::unique_ptr<CCubeMgr> Largest() {
  auto grid = std::make_unique<CCubeMgr>(true, 26, kOffset, kCentre);
  grid->BuildTarget(4);
  return grid;
}

// The largest shape with one cube moved inside its box (same count and size).
std::unique_ptr<CCubeMgr> Other() {
  auto grid = Largest();
  int m[3], s[3];
  grid->GetBounds(m, s);
  for (int x = m[0]; x < m[0] + s[0]; ++x)
    for (int y = m[1]; y < m[1] + s[1]; ++y)
      for (int z = m[2]; z < m[2] + s[2]; ++z)
        if (!grid->CubeAt(x, y, z)) {
          grid->AddCube(x, y, z);
          grid->RemoveCube(m[0] + 1, m[1], m[2]);
          return grid;
        }
  return grid;
}

void BM_OneBoxCompare(benchmark::State& state) {
  auto a = Largest();
  int m[3], s[3];
  a->GetBounds(m, s);
  std::vector<bool> left, right;
  for (int x = 0; x < s[0]; ++x)
    for (int y = 0; y < s[1]; ++y)
      for (int z = 0; z < s[2]; ++z) {
        left.push_back(a->CubeAt(m[0] + x, m[1] + y, m[2] + z) != nullptr);
        right.push_back(left.back());
      }
  for (auto _ : state) {
    bool same = true;
    for (size_t i = 0; i < left.size() && same; ++i)
      same = left[i] == right[i];
    benchmark::DoNotOptimize(same);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OneBoxCompare);

void BM_MatchSame(benchmark::State& state) {
  auto a = Largest(), b = Largest();
  for (auto _ : state)
    benchmark::DoNotOptimize(a->Matches(*b));
}
BENCHMARK(BM_MatchSame);

void BM_MatchOther(benchmark::State& state) {
  auto a = Largest(), b = Other();
  if (a->Matches(*b))
    state.SkipWithError("the other shape matches");
  for (auto _ : state)
    benchmark::DoNotOptimize(a->Matches(*b));
}
BENCHMARK(BM_MatchOther);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  CRatioReporter reporter({{"BM_MatchSame", "BM_OneBoxCompare"}, {"BM_MatchOther", "BM_OneBoxCompare"}}, 50.0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
