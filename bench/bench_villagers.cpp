// A world frame of villagers and creatures: twelve villagers updated (states,
// camera light) and drawn, thirty creatures of every kind updated along their
// loops, and the twelve name labels placed and drawn, against the twelve
// villagers' models alone updated and drawn the same way in the same run. Each
// frame clears, draws and reads the picture back so the drawing is finished. The
// ratio of the two times is printed at the end (target: under 3: the labels alone
// add two blended draws per villager, as many draws as the villagers' models make,
// and the villagers' and creatures' own work comes on top). Headless on llvmpipe
// like the tests, with the sample game's villagers and creatures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/SoundLevels.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchShaderFolder.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/animatedobj.h"
#include "scene/levelloader.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/XmlFiles.h"
#include "tools/samplegame/SampleCreatures.h"
#include "dialog/NPCTable.h"
#include "world/creaturepath.h"
#include "world/worldnpc.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60;
const char* const kVillagers[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                    "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};
const char* const kKinds[7] = {"bumblebee", "dragonfly", "boz_korovka", "gumidog", "ulitka", "cvetok1", "lion"};

// Twelve villagers in a ring of 300 units and thirty creatures, each pathed one on a
// loop of three dummies of its own.
SLevelScene BenchScene() {
  SLevelScene s;
  for (int i = 0; i < 12; ++i) {
    const float a = 6.2831853f * i / 12;
    s.clones.push_back({kVillagers[i], 0, kVillagers[i], true, true,
                        LevelMatrix(300 * std::cos(a), 300 * std::sin(a), 0, a), {}});
  }
  int32_t id = 1;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "c" + std::to_string(i);
    const float x = -700 + 50.0f * i, y = 600;
    s.clones.push_back({kKinds[i % 7], 0, name, true, true, LevelMatrix(x, y, 0), {{"name", name}}});
    SLevelGroup g;
    const float points[3][2] = {{x + 40, y}, {x + 40, y + 60}, {x, y + 60}};
    for (int k = 0; k < 3; ++k) {
      SLevelProperties p = {{"type", k == 1 ? "air" : "ground"}};
      if (k == 0)
        p.push_back({"creature", name});
      s.dummies.push_back({id, "", LevelMatrix(points[k][0], points[k][1], 0), p});
      g.members.push_back(id++);
    }
    s.groups.push_back(g);
  }
  return s;
}

class CVillagerBenchWorld : public CBenchGameWorld {
 public:
  CVillagerBenchWorld() : CBenchGameWorld([](const SSampleGame& game) {
          return BuildTestScene(game) && BuildCreatures(game) &&
                 WriteGameFile(game.Data(), "World\\Levels\\Bench.txt", WriteLevelText(BenchScene()));
        }) {
    if (!Started())
      return;
    m_bReady = g_pResManager->LoadList("World\\Config\\res_creatures.xml") &&
               m_sector.LoadText("World\\Levels\\Bench.txt");
    m_camera.SetPosition(QVec3(0, -600, 250));
    m_camera.LookAt(QVec3(0, 0, 40), QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(600, -900, 1200);
    m_lights.m_vFirstColour = QVec3(110, 105, 95);
    m_lights.m_vSecondColour = QVec3(70, 72, 85);
  }
  ~CVillagerBenchWorld() {
    if (!Started())
      return;
    m_sector.Clear();
  }

  bool Ready() const { return m_bReady; }
  // The villagers' objects, in clone order.
  std::vector<CAnimatedObj*> Villagers() {
    std::vector<CAnimatedObj*> out;
    for (CSceneClone* c : m_sector.GetClones())
      if (GetNPCIndex(c->object->m_strName.c_str()) >= 0)
        out.push_back(dynamic_cast<CAnimatedObj*>(c->object));
    return out;
  }
  template <class Work>
  void Frame(Work work) {
    m_fNow += kFrame;
    g_fGameTime = m_fNow;
    DrawFrame(work);
  }

  CLevelLoaderSector m_sector;
  CQWCamera m_camera;
  CLightPair m_lights;

 private:
  bool m_bReady = false;
  float m_fNow = 0;
};

void BM_VillagersAndCreaturesFrame(benchmark::State& state) {
  CVillagerBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no villager folder");
    return;
  }
  CCreatureList creatures;
  creatures.Load(&world.m_sector);
  CWorldNPCList villagers;
  world.m_sector.CreateNPCs(&villagers);
  if (creatures.GetCount() != 30 || villagers.GetCount() != 12) {
    state.SkipWithError("the bench level did not make 30 creatures and 12 villagers");
    return;
  }
  for (CSceneClone* c : world.m_sector.GetClones())
    if (auto* a = dynamic_cast<CAnimatedObj*>(c->object))
      a->SetViewProjection(&world.m_camera.GetViewProjection(), &world.m_lights);
  CSmartRenderer renderer;
  const QVec3 luna(0, -100, 0);
  for (auto _ : state) {
    world.Frame([&] {
      villagers.Update(kFrame, luna);
      creatures.Update(kFrame, luna);
      for (int i = 0; i < villagers.GetCount(); ++i)
        villagers.Get(i)->GetObject()->Draw(false, false, 128);
      villagers.UpdateLabels(&world.m_camera);
      villagers.SubmitLabels(&renderer);
      renderer.ComputeKeys(world.m_camera.GetPosition());
      renderer.Sort();
      renderer.Draw(nullptr);
      renderer.Reset();
    });
  }
  creatures.Clear();
  villagers.Clear();
}
BENCHMARK(BM_VillagersAndCreaturesFrame)->Unit(benchmark::kMicrosecond);

void BM_VillagerModelsFrame(benchmark::State& state) {
  CVillagerBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no villager folder");
    return;
  }
  std::vector<CAnimatedObj*> models = world.Villagers();
  // The breathing clip of each, as the villagers play it.
  for (CAnimatedObj* m : models) {
    m->SetViewProjection(&world.m_camera.GetViewProjection(), &world.m_lights);
    CAnimRes* breathe = FindResource<CAnimRes>(CResManager::GROUP_ANIM, (m->m_strName + "_breathe").c_str());
    if (breathe)
      m->GetModel()->AddTrack(breathe->m_pAnimator, 1, 1, true, PLAY_FORWARD);
  }
  for (auto _ : state) {
    world.Frame([&] {
      for (CAnimatedObj* m : models)
        m->Draw(false, false, 128);
    });
  }
}
BENCHMARK(BM_VillagerModelsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_VillagersAndCreaturesFrame", "BM_VillagerModelsFrame"}}, 3.0);
}
