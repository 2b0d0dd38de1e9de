// Two fighters per frame: the pet and a monster updated (buffs, choosing, model
// state machine, ring, texts, drain, particles) and drawn (ring, model, shadow,
// particles), against their two fighter models alone updated and drawn the same
// way in the same run. Each frame clears, draws and reads the picture back so the
// drawing is finished. The ratio of the two times is printed at the end (target:
// under 1.5, the fighters' own work beside their models). Headless on llvmpipe
// like the tests, with the sample game's fighter sets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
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
#include "combat/CCombatant.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/lightpair.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "tools/samplegame/SampleGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 16;

// The engine started in a folder holding the shaders and the sample game's
// fighter and particle files, with the fighters' common lists loaded.
class CFighterBenchWorld : public CBenchGameWorld {
 public:
  CFighterBenchWorld()
      : CBenchGameWorld([](const SSampleGame& game) { return BuildFighters(game) && BuildParticles(game); }) {
    if (!Started())
      return;
    m_bReady = g_pResManager->LoadList("Combat\\Common\\Config\\fighters_res.xml") &&
               g_pResManager->LoadList("Combat\\Common\\Config\\pet_res.xml") &&
               g_pResManager->LoadList("Combat\\Common\\Config\\enemy1_res.xml");
    m_clock = new CFakeStrikeClock;
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 0, 500);
    m_lights.m_vFirstColour = QVec3(255, 255, 255);
    m_lights.m_vSecondColour = QVec3(128, 128, 128);
    // Seen from above the arena: world x and y to the screen, z to depth.
    m_mViewProjection._11 = 1.0f / 100;
    m_mViewProjection._22 = 1.0f / 100;
    m_mViewProjection._33 = -1.0f / 1000;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  ~CFighterBenchWorld() {
    if (!Started())
      return;
    delete m_clock;
  }

  bool Ready() const { return m_bReady; }
  template <class Work>
  void Frame(Work work) {
    m_iNowMs += kFrameMs;
    m_clock->SetMs(m_iNowMs);
    g_fGameTime = static_cast<float>(m_iNowMs) / 1000.0f;
    DrawFrame(work);
  }

  QMatrix m_mViewProjection;
  CLightPair m_lights;

 private:
  CFakeStrikeClock* m_clock = nullptr;
  bool m_bReady = false;
  int m_iNowMs = 0;
};

void BM_FightersFrame(benchmark::State& state) {
  CFighterBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no fighter folder");
    return;
  }
  CPetStats pet;
  CPerkTable perks;
  CCombatPet komi(&pet, &perks, nullptr);
  CCombatEnemy monster(0, 0, nullptr);
  for (CCombatant* f : {static_cast<CCombatant*>(&komi), static_cast<CCombatant*>(&monster)})
    f->Reset(&world.m_mViewProjection, &world.m_lights);
  komi.StartAttack();  // the ring shows and the model takes its attack pose
  for (auto _ : state) {
    world.Frame([&] {
      komi.Update(kFrameMs / 1000.0f, false);
      monster.Update(kFrameMs / 1000.0f, false);
      komi.Draw();
      monster.Draw();
      komi.DrawTexts();
      monster.DrawTexts();
    });
  }
}
BENCHMARK(BM_FightersFrame)->Unit(benchmark::kMicrosecond);

void BM_ModelsFrame(benchmark::State& state) {
  CFighterBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no fighter folder");
    return;
  }
  CCombatAnimal komi("pet", "pet", "__BONE__CATRigSpine2", "__BONE__CATRigRArmPalm");
  CCombatAnimal monster("enemy1", "enemy1_a", "__BONE__CATRigSpine2", "__BONE__CATRigHub 3");
  komi.SetPosition(QVec3(47.5f, -49, -8.3f));
  monster.SetPosition(QVec3(41.8f, 61.7f, -8.3f));
  for (CCombatAnimal* m : {&komi, &monster})
    m->SetViewProjection(&world.m_mViewProjection, &world.m_lights);
  komi.TakeAttackPose();
  for (auto _ : state) {
    world.Frame([&] {
      komi.UpdateAnimation();
      monster.UpdateAnimation();
      komi.Draw(false, false, 128);
      monster.Draw(false, false, 128);
    });
  }
}
BENCHMARK(BM_ModelsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_FightersFrame", "BM_ModelsFrame"}}, 1.5);
}
