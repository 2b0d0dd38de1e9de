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
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenPillows.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CKittenTrain.h"
#include "minigames/kitten/CSemaphores.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleGame.h"

namespace {

bool BuildFolder(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) && BuildWidgets(game) &&
         BuildLuna(game) && BuildLunaDressed(game) && BuildKitten(game);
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
  CKittenObjectLayer layer;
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

// The characters of a game in play: the train running, a pillow ready in Bobo's
// hand, the kitten waiting on its tower.
class CCharacters {
 public:
  CCharacters()
      : m_level(&m_layer, &m_camera, &m_signals),
        m_train(&m_level),
        m_pillows(&m_train, &m_sounds),
        m_bobo(&m_pillows, &m_sounds),
        m_cat(&m_train, &m_pillows, &m_bobo, &m_sounds),
        m_luna(&m_pillows, &m_sounds) {
    m_pillows.SetBobo(&m_bobo);
    m_pillows.Reset();
    m_bobo.Reset();
    m_cat.Reset();
    m_bobo.SetState(CKittenBobo::TAKE);
    m_cat.StartWaiting();
  }
  void Update(const CFrameTime& time) {
    m_train.Update(time);
    m_pillows.Update(time);
    m_bobo.Update(time);
    m_cat.Update(time);
    m_luna.Update(time);
  }
  void Pose() {
    m_bobo.GetModel()->GetModel()->Update();
    m_cat.GetModel()->GetModel()->Update();
    for (int i = 0; i < CCompositeKittenLuna::PART_COUNT; ++i)
      if (m_luna.GetPart(i))
        m_luna.GetPart(i)->GetModel()->GetModel()->Update();
  }

 private:
  CKittenObjectLayer m_layer;
  CQWCamera m_camera;
  CSemaphores m_signals;
  CKittenLevel m_level;
  CKittenTrain m_train;
  CKittenSounds m_sounds;
  CKittenPillows m_pillows;
  CKittenBobo m_bobo;
  CKittenCat m_cat;
  CCompositeKittenLuna m_luna;
};

void CharacterFrames(benchmark::State& state, bool logic) {
  CBenchGameWorld world(BuildFolder);
  if (!LoadKitten(world, state))
    return;
  CCharacters characters;
  CFrameTime time;
  for (auto _ : state) {
    NextFrame(&time);
    if (logic)
      characters.Update(time);
    characters.Pose();
  }
}
void BM_KittenCharactersFrame(benchmark::State& state) { CharacterFrames(state, true); }
BENCHMARK(BM_KittenCharactersFrame)->Unit(benchmark::kMicrosecond);
void BM_CharacterPosesAlone(benchmark::State& state) { CharacterFrames(state, false); }
BENCHMARK(BM_CharacterPosesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv,
                       {{"BM_KittenTrackFrame", "BM_PathTrackAlone"}, {"BM_KittenCharactersFrame", "BM_CharacterPosesAlone"}},
                       3.0);
}
