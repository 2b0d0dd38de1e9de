// The "fighter" mode: both fighters updated frame by frame on a clock of their own
// up to the chosen time of a strike exchange, drawn with the orbit camera.
#include "tools/viewer/ViewerFighter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "combat/CCombatant.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerTestScene.h"
#include "tools/viewer/ViewerArgs.h"

namespace {

// Stages one strike between two fighters on a clock that this scene supplies to the platform
// layer. Draw aims a game camera from the viewer's eye, turns the viewer's time into a target in
// milliseconds, restarts if the run is already past it, and lets Advance step the fighters there
// before they are drawn. Restart resets both fighters instead of building new ones and feeds the
// pet its choice through simulated key presses. The time source and the manager pointer are
// global, and the destructor gives both up.
const char* const kLists[] = {"General\\Config\\res.xml", "Combat\\Common\\Config\\fighters_res.xml",
                              "Combat\\Common\\Config\\pet_res.xml"};
constexpr int kFighterFrameMs = 16;
// The pet chooses at once, strikes after 1.5 s; the exchange lasts 6 s.
constexpr int kStrikeMs = 1500;
constexpr int kCycleMs = 6000;

class CFighterScene : public CViewerScene {
 public:
  CFighterScene(const SViewerFighterArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    // The base is read before the source is replaced; from then on the platform time is this sum
    // and moves only when m_uVirtualMs does.
    m_uClockBase = Plat_TimeGetTime();
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 0, 500);
    m_lights.m_vFirstColour = QVec3(255, 255, 255);
    m_lights.m_vSecondColour = QVec3(128, 128, 128);
    CreateKeySets();  // the pet chooses on the "Battles" keys of the game folder's buttons.ini
    m_pPet = std::make_unique<CCombatPet>(nullptr, nullptr, nullptr);
    m_pEnemy = std::make_unique<CCombatEnemy>(args.kind, 0, nullptr);
    Restart();
  }
  ~CFighterScene() override {
    // The fighters go while the clock and the manager are still in place. The time source captures
    // this, so it has to be removed before the scene is gone.
    m_pEnemy.reset();
    m_pPet.reset();
    Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }
  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = (m_pPet->GetPosition() + m_pEnemy->GetPosition()) * 0.5f + QVec3(0, 0, 10);
    QVec3 d = m_pEnemy->GetPosition() - m_pPet->GetPosition();
    *radius = Vec3Length(&d) / 2 + 30;
  }
  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // The game's camera and depth (cleared to 0, nearer is larger) from the viewer's eye.
    QVec3 centre;
    float radius;
    GetBounds(&centre, &radius);
    m_camera.SetPosition(EyeFromViewProjection(viewProjection));
    m_camera.LookAt(centre, QVec3(0, 0, 1));
    m_camera.MakeCurrent();
    // Restart gave the fighters the address of this matrix, so it has to be written before they
    // draw.
    m_mViewProjection = m_camera.GetViewProjection();
    ClearZBuffer();
    int target = static_cast<int>(m_Args.seconds * 1000) + static_cast<int>(timeMs);
    // Only a running view wraps: 2 s plus 5000 ms is 7000, which becomes 1000. At timeMs 0 the
    // requested time stands, even beyond 6 s.
    if (timeMs > 0)
      target %= kCycleMs;
    if (target < m_iSimulatedMs)
      Restart();
    Advance(target);
    m_pPet->Draw();
    m_pEnemy->Draw();
  }

 private:
  void Restart() {
    // The clock keeps rising through a restart: the new run begins 16 ms after the last simulated
    // time, while m_iSimulatedMs counts from 0 again.
    m_uVirtualMs += kFighterFrameMs;
    m_uRunStartMs = m_uVirtualMs;
    m_iSimulatedMs = 0;
    m_bStruck = false;
    Tick();
    for (CCombatant* f : {static_cast<CCombatant*>(m_pPet.get()), static_cast<CCombatant*>(m_pEnemy.get())})
      f->Reset(&m_mViewProjection, &m_lights);
    m_pPet->SetEnergy(5);
    m_pPet->StartAttack();
    m_pPet->SetTurnMark(true);
    PressForPet(g_KeysBattles.Right);
    PressForPet(g_KeysBattles.Select);
    m_pEnemy->SetEnergy(5);
    m_pEnemy->StartDefence();
    m_pEnemy->SetTurnMark(true);
    m_pEnemy->SetPrediction(COMBAT_STRONG, 5);
  }
  // The action's first key goes down for one Choose of the pet, then up again.
  void PressForPet(const CKeyAction* action) {
    // Clearing first keeps other keys out of the choice. The update after the release lets the
    // next call count as a new press. The action must have a key bound, since its first one is
    // used.
    Plat_ClearKeyboardState();
    Plat_SetKeyState(action->GetKeys()[0], true);
    CKeyboard::Update();
    m_pPet->Choose();
    Plat_ClearKeyboardState();
    CKeyboard::Update();
  }
  // Derives the clock from the run's start and elapsed time instead of adding to it, so a repeated
  // call does not move time.
  void Tick() {
    m_uVirtualMs = m_uRunStartMs + static_cast<uint32_t>(m_iSimulatedMs);
    g_fGameTime = Ostrel_GetTime();
  }
  void Advance(int targetMs) {
    while (m_iSimulatedMs < targetMs) {
      // The last step is cut to land on the target: 100 ms is six steps of 16 and one of 4.
      m_iSimulatedMs = std::min(m_iSimulatedMs + kFighterFrameMs, targetMs);
      Tick();
      // The strike comes once per run, in the first step at or past 1500 ms; with full steps that
      // is 1504.
      if (!m_bStruck && m_iSimulatedMs >= kStrikeMs) {
        m_bStruck = true;
        const CCombatAttack* attack = m_pPet->GetAttackRecord();
        const CCombatDefence* defence = m_pEnemy->GetDefenceRecord();
        // Without both records no damage is dealt, but the attack and the reaction still play.
        if (attack && defence) {
          const SStrikeDamage d = ComputeStrikeDamage(*attack, *defence, OUTCOME_HIT, false);
          m_pEnemy->TakeDamage(d.m_iDamage, d.m_iBase);
        }
        m_pPet->PerformAttack();
        m_pEnemy->React(3, nullptr);
      }
      m_pPet->Update(kFighterFrameMs / 1000.0f, false);
      m_pEnemy->Update(kFighterFrameMs / 1000.0f, false);
    }
  }

  SViewerFighterArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  QMatrix m_mViewProjection;
  CLightPair m_lights;
  CQWCamera m_camera;
  std::unique_ptr<CCombatPet> m_pPet;
  std::unique_ptr<CCombatEnemy> m_pEnemy;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uRunStartMs = 0;
  int m_iSimulatedMs = 0;
  bool m_bStruck = false;
};

}  // namespace

bool ParseViewerFighterArgument(const std::string& argument, SViewerFighterArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  if (parts.empty() || parts.size() > 2)
    return false;
  SViewerFighterArgs a;
  float kind = 0;
  // The kind is read as a float, so 2.5 has to be refused here, or the cast would cut it to 2.
  if (!ParseViewerFloat(parts[0], &kind) || kind < 0 || kind > 9 || kind != std::floor(kind))
    return false;
  a.kind = static_cast<int>(kind);
  if (parts.size() == 2 && (!ParseViewerFloat(parts[1], &a.seconds) || a.seconds < 0 || a.seconds > 3600))
    return false;
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerFighter(const std::string& argument) {
  SViewerFighterArgs args;
  if (!ParseViewerFighterArgument(argument, &args)) {
    std::fprintf(stderr, "fighter: expected KIND[,SECONDS] with KIND 0..9, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // The lists are all probed before one is loaded, so a missing file ends the call before the
  // global manager is replaced.
  for (const char* list : kLists) {
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    if (!file) {
      std::fprintf(stderr, "fighter: the game folder has no %s\n", list);
      return nullptr;
    }
    g_pFileOpener->Close(file);
  }
  // The perk names and the fighters' texts are phrases.
  if (CPhraseManager::GetInstance()->GetCount() == 0)
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kLists)
    resources->LoadList(list);
  return std::make_unique<CFighterScene>(args, std::move(resources));
}
