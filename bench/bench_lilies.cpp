// The rowing race's lily swirls: one boat's push summed over the twelve lilies of
// a laid-out lake (a distance test each, and the profile and angle for those in
// reach) against twelve bare squared-distance tests of the same points in the same
// run. The boats of a race ask it once a step each. The ratio is printed at the
// end (target: under 8; the lilies within reach cost a cosine, a sine or two and
// an arc cosine). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "minigames/boat/CLily.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "tools/samplegame/SampleBoat.h"
#include "world/path.h"

namespace {

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) && BuildBoat(game);
}

// Boat positions all over the lake, some inside a swirl.
std::vector<QVec3> Boats(const CLilyField& field) {
  std::vector<QVec3> boats;
  for (int i = 0; i < CLilyField::LILY_COUNT; ++i) {
    const QVec3& c = field.GetLily(i)->GetCentre();
    boats.push_back(QVec3(c.x + 150, c.y - 80, 0));
    boats.push_back(QVec3(c.x * 0.5f, c.y * 0.5f, 0));
  }
  return boats;
}

template <class Body>
void WithField(benchmark::State& state, Body body) {
  CBenchGameWorld world(BuildFolder);
  if (!world.Started() || !g_pResManager->LoadList(BOAT_RES_LIST)) {
    state.SkipWithError("no boat folder");
    return;
  }
  {
    CBufferedFile* file = g_pFileOpener->Open(BOAT_PATH_FILE);
    CPathMesh lake(file);
    g_pFileOpener->Close(file);
    CLilyField field;
    field.CreateObjects();
    field.Layout(lake);
    body(field, Boats(field));
  }
  g_pResManager->UnloadList(BOAT_RES_LIST);
}

void BM_SwirlForceAt(benchmark::State& state) {
  WithField(state, [&](const CLilyField& field, const std::vector<QVec3>& boats) {
    for (auto _ : state)
      for (const QVec3& boat : boats)
        benchmark::DoNotOptimize(field.SwirlForceAt(boat));
  });
}
BENCHMARK(BM_SwirlForceAt);

void BM_TwelveDistanceTests(benchmark::State& state) {
  WithField(state, [&](const CLilyField& field, const std::vector<QVec3>& boats) {
    std::vector<QVec3> centres;
    for (int i = 0; i < CLilyField::LILY_COUNT; ++i)
      centres.push_back(field.GetLily(i)->GetCentre());
    for (auto _ : state)
      for (const QVec3& boat : boats) {
        int within = 0;
        for (const QVec3& c : centres) {
          const float dx = boat.x - c.x, dy = boat.y - c.y, dz = boat.z - c.z;
          within += dx * dx + dy * dy + dz * dz <= CLily::SWIRL_RADIUS * CLily::SWIRL_RADIUS;
        }
        benchmark::DoNotOptimize(within);
      }
  });
}
BENCHMARK(BM_TwelveDistanceTests);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_SwirlForceAt", "BM_TwelveDistanceTests"}}, 8.0);
}
