// The kitten game's moving track per frame: the level (seven spinning tops, the
// rail centre with its signals, two idle smokes) and the train (sides, the run to
// the centre, chimney smoke, the energy rules) updated as the mode updates them,
// against the bare path track of the same sample figure-eight updated alone on a
// model instance in the same run. The ratio is printed at the end (target: under
// 3; the level and the train do a few dozen float operations and one phase query
// of the track more than the track's own update). Logic only, no drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "game/CMiniGame.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CSemaphores.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleGame.h"

namespace {

class CHostLayer : public CMiniGame {
 public:
  bool Load() override { return true; }
  void Unload() override {}
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) && BuildWidgets(game) &&
         BuildKitten(game);
}

bool LoadKitten(CBenchGameWorld& world, benchmark::State& state) {
  if (world.Started() && g_pResManager->LoadList("Widgets\\Config\\res.xml") &&
      g_pResManager->LoadList("Kitten\\Config\\res.xml"))
    return true;
  state.SkipWithError("no kitten folder");
  return false;
}

void NextFrame(CFrameTime* time) {
  time->dt = 1.0f / 60;
  time->time += time->dt;
  g_fGameTime = g_fGameTime + time->dt;
}

void BM_KittenTrackFrame(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadKitten(world, state))
    return;
  CHostLayer layer;
  CQWCamera camera;
  camera.SetPosition(QVec3(0, -700, 700));
  camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
  CSemaphores signals;
  signals.Load();
  {
    CKittenLevel level(&layer, &camera, &signals);
    level.Reset();
    CKittenTrain train(&level);
    train.Reset();
    CFrameTime time;
    for (auto _ : state) {
      NextFrame(&time);
      level.SetTrainInCentre(train.GetSide() == CKittenTrain::SIDE_CENTRE);
      level.SetTrainStopped(train.IsStopped());
      level.Update(time);
      train.Update(time);
      benchmark::DoNotOptimize(train.GetTimeToCentre());
    }
  }
  signals.Unload();
}
BENCHMARK(BM_KittenTrackFrame)->Unit(benchmark::kMicrosecond);

void BM_PathTrackAlone(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadKitten(world, state))
    return;
  CAnimator* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "dummy_train")->m_pAnimator;
  CModelInstance path(FindResource<CModelRes>(CResManager::GROUP_MODEL, "dummy_train")->m_pModel);
  path.AddTrack(anim, 0, 1, true, PLAY_FORWARD);
  path.SetSpeed(anim, 0.2f);
  CFrameTime time;
  for (auto _ : state) {
    NextFrame(&time);
    path.Update();
    benchmark::DoNotOptimize(path.GetPhase(anim));
  }
}
BENCHMARK(BM_PathTrackAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_KittenTrackFrame", "BM_PathTrackAlone"}}, 3.0);
}
