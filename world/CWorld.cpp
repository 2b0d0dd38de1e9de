// The world mode: its members, operations, activation and deactivation.
#include "world/CWorld.h"

#include <algorithm>
#include <strings.h>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Debug/VarManager/CProfiler.h"
#include "Common/System/Memory/CMemCheck.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "effects/CPillowExplosion.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPetStats.h"
#include "game/CSubMenuPages.h"
#include "game/CSaveSlot.h"
#include "scene/lightpair.h"
#include "scene/mouseinput.h"
#include "scene/screencapture.h"
#include "world/CCompositeGirl.h"
#include "world/CCompositeBoringGame.h"
#include "world/CStatisticsScreen.h"
#include "world/CWorldGirl.h"
#include "world/CWorldLevelLoader.h"
#include "world/maptexturechooser.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/plasmaball.h"

// Handles the world mode's life outside its frames: construction, start, stop and the small
// operations other modes and scripts call. Activate expects a loaded world and restores the
// script-visible state, the cameras, the borders and the object lists in an order its later steps
// rely on, while Deactivate carries out an exit that ExitToMainMenu only requested. The current
// sector bit picks the object list and the visited byte, and the live save slot keeps what must
// outlast the mode. Many parts are optional pointers and are tested before use.
void (*CWorld::s_pfnShowBonusImageObjective)(int picture) = nullptr;

CWorld::CWorld() : m_ScriptHost(this) {
  for (auto& pause : m_apPauses)
    pause = std::make_unique<CMiniGamePause>();
  // Replaces whatever host was set before, so the world built last answers the dialog scripts.
  SetScriptHost(&m_ScriptHost);
}

CWorld::~CWorld() {
  // Only its own host is withdrawn; one installed later by another world stays in place.
  if (GetScriptHost() == &m_ScriptHost)
    SetScriptHost(nullptr);
  if (m_bLoaded || m_bSectorLoaded) {
    // Unload keeps the common part while this flag is set, so it is cleared first to release both
    // parts.
    g_bWorldReload = 0;
    Unload();
  }
  m_UnusedObjects.Clear();
}

CObj* CWorld::FindObjectByName(const char* name) {
  if (!name)
    return nullptr;
  // A bit without a valid sector gives a negative index, which is raised to 0, so the search then
  // uses the first sector's list.
  const CObjList& list = m_aSectorObjects[std::max(0, SectorIndexOfBit(m_iSectorBit))];
  for (auto* node = list.GetNext(nullptr); node; node = node->next) {
    const char* objectName = SObjReader::GetName(node->item);
    // Objects without a name are skipped, since strcasecmp must not get null. With duplicate names
    // the first in list order wins.
    if (objectName && strcasecmp(objectName, name) == 0)
      return node->item;
  }
  return nullptr;
}

CModelInstance* CWorld::GetPlayerModel() { return m_pGirl ? m_pGirl->GetModelInstance() : nullptr; }

void CWorld::ShakeCamera(float seconds) {
  m_Shake.SetDuration(seconds);
  m_Shake.Start();
}

void CWorld::SetSectorLock(int sectorIndex, bool locked) {
  if (sectorIndex < 0 || sectorIndex >= WORLD_SECTOR_COUNT)
    return;
  m_Watcher.SetLock(sectorIndex, locked);
  // The watcher counts sectors from 0 and the slot from 1: index 2 is locked as sector 3 in the
  // slot.
  CGameData::GetInstance()->GetLiveSlot().SetSectorLocked(sectorIndex + 1, locked);
}

void CWorld::StartTVOff() {
  if (m_pBrokenTV)
    m_pBrokenTV->SetActive(true);
}

void CWorld::ShowStatistics() {
  if (m_pStatistics)
    m_pStatistics->SetActive(true);
}

bool CWorld::IsStatisticsShown() const { return m_pStatistics && m_pStatistics->IsActive(); }

void CWorld::ExitToMainMenu() {
  if (g_pGameLogic && g_pGameLogic->GetMiniGameManager())
    if (auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetMode("MainMenu")))
      menu->SelectSubMenu(2);
  // Set even when the menu was not found. Nothing is reset until Deactivate reads the flag.
  m_bExitToMenu = true;
}

void CWorld::MarkSectorVisited() {
  const int index = SectorIndexOfBit(m_iSectorBit);
  if (index < 0 || index >= WORLD_SECTOR_COUNT)
    return;
  CGameData* data = CGameData::GetInstance();
  CSaveSlot& slot = data->GetLiveSlot();
  // A repeat visit ends here, so the check of all sectors runs only when a byte has just been set.
  if (slot.GetByte(CSaveSlot::OFS_SECTORS_VISITED + index))
    return;
  slot.SetByte(CSaveSlot::OFS_SECTORS_VISITED + index, 1);
  for (int i = 0; i < WORLD_SECTOR_COUNT; ++i)
    if (!slot.GetByte(CSaveSlot::OFS_SECTORS_VISITED + i))
      return;
  // The lock makes the objective a one-time event; it is cleared even when no callback is set.
  if (data->GetBonusLock(3)) {
    if (s_pfnShowBonusImageObjective)
      s_pfnShowBonusImageObjective(3);
    data->ClearBonusLock(3);
  }
}

void CWorld::SyncCamera() {
  // An active free camera steers itself, and copying the player camera over it would undo its
  // movement.
  if (m_Camera.IsActive())
    return;
  QMatrix m;
  m_PlayerCamera.GetMatrix(&m);
  m_Camera.SetPosition(QVec3(m.m[3][0], m.m[3][1], m.m[3][2]));
  // Flips the third axis of the player camera's matrix, so (0, 0, 1) becomes (0, 0, -1). The
  // translation row is zeroed afterwards because the position was already passed separately.
  for (int c = 0; c < 3; ++c)
    m.m[2][c] = -m.m[2][c];
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
  m_Camera.SetOrientation(m);
}

bool CWorld::Activate() {
  m_FrameTime = CFrameTime{};
  m_bScriptRunning = false;
  // A villager kept quiet after its talk belongs to the game left: a loaded game
  // or a return from a mini-game puts Luna somewhere new.
  m_strQuietNPC.clear();
  if (m_pGirl) {
    m_pGirl->SetViewProj(&m_Camera.GetViewProjection(), m_pLights.get());
    m_pGirl->SetVisible(true);
    m_pGirl->ResetAnimations();
  }
  if (m_River.IsLoaded())
    m_River.SetupLights();
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\sector1", 1);
  g_DebugVarManager.SetVisible(false);
  // Must run before the dialog check below, because it can resume a conversation that makes the
  // dialogs busy.
  ResumeAfterLoad();
  m_Watcher.SetActive(true);
  const QVec3 luna = m_pGirl ? m_pGirl->GetPart(0)->GetPos() : QVec3(0, 0, 0);
  if (m_pBorders) {
    m_pBorders->SetSectorDefault(m_iSectorBit);
    m_pBorders->SetLastPosition(luna);
    if (m_pGirl)
      m_pGirl->SetSurface(m_pBorders->GetType());
  }
  // A conversation resumed above keeps the talk camera it was given.
  const CDialogManager* dialogs = CDialogManager::GetInstance();
  // With no dialog manager the world counts as not talking, and the player camera takes over.
  if (!(dialogs && dialogs->IsBusy())) {
    QVec3 direction;
    // The direction and position are read from the free camera while it still holds the view to
    // continue from.
    m_Camera.GetDirection(&direction);
    m_PlayerCamera.SetActive(true);
    m_PlayerCamera.Init(m_Camera.GetPosition(), direction);
    m_PlayerCamera.PlaceAt(luna);
    // Has to come before SyncCamera, which returns at once while this camera is active.
    m_Camera.SetActive(false);
    SyncCamera();
  }
  m_fMeditationTimer = -1;
  m_fCameraSmoothing = 0;
  if (m_pSpaceFx)
    m_pSpaceFx->Reset(QVec3(1, 0, 0));
  GetActivationFlags()->Set();
  const QMatrix* viewProjection = &m_Camera.GetViewProjection();
  SetObjectListViewProjection(m_Objects.GetAll(), viewProjection, m_pLights.get());
  SetObjectListViewProjection(m_aSectorObjects[std::max(0, SectorIndexOfBit(m_iSectorBit))], viewProjection,
                              m_pLights.get());
  if (m_pMeditation)
    m_pMeditation->SetViewProjection(viewProjection, m_pLights.get());
  if (m_pMiniMap)
    m_pMiniMap->MakeCurrent();
  GetProfiler()->SetActive(false);
  CMouseDelta::GetInstance()->m_bPin = true;
  MarkSectorVisited();
  m_bDialogDisplay = false;
  SPetRecord& pet = CPetStats::GetInstance()->Record();
  // Each activation costs a little food, never going below zero: 0.5 becomes 0.49 and 0.005
  // becomes 0.
  pet.food = std::max(0.0f, pet.food - 0.01f);
  return true;
}

void CWorld::Deactivate() {
  if (IsOnRiver())
    m_River.Deactivate();
  // Only a requested exit wipes the progress. Clearing the flag lets later deactivations, such as
  // a switch to a mini-game, keep it.
  if (m_bExitToMenu) {
    ResetGameProgress();
    const CFreeFlightCamera fresh;
    m_Camera = fresh;
    m_bExitToMenu = false;
  }
  g_DebugVarManager.SetVisible(false);
}

bool CWorld::CanEnterSector(int sectorBit) const {
  // The bit is validated before the neighbour test. Sector locks are not consulted here.
  return IsSectorBit(sectorBit) && IsNeighbourSector(sectorBit, m_iSectorBit);
}

void CWorld::RegisterDebugVars() {
  // The manager receives addresses, not values, so edits reach the world's members and the live
  // slot's bytes directly.
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  // The mode flag and the slot's bytes are bytes of 0 or 1, edited as small ints.
  g_DebugVarManager.AddChar("Show GUI", reinterpret_cast<int8_t*>(&m_bModeFlag), 1, 0, 1);
  g_DebugVarManager.AddBool("Show mem", &GetMemCheck()->m_bShown);
  g_DebugVarManager.AddBool("Auto load sectors", &m_bAutoLoadSectors);
  g_DebugVarManager.AddInt("Magic glow strength", &m_iGlowStrength, 1, 0, 100);
  g_DebugVarManager.AddInt("Glow darken strength", &m_iGlowDarken, 1, 0, 100);
  g_DebugVarManager.AddBool("Show debug console", &m_bShowDebugConsole);
  g_DebugVarManager.AddBool("Dialog debug mode", &m_bDialogDebug);
  g_DebugVarManager.AddInt("Current NPC", &m_iCurrentNPC, 1, 0, 11);
  g_DebugVarManager.AddInt("Current NPC mood", &m_iCurrentNPCMood, 1, 0, 100);
  g_DebugVarManager.AddBool("Show spirit chat", &g_bShowSpiritChat);
  g_DebugVarManager.AddChar("Evil parrots", reinterpret_cast<int8_t*>(slot.Region(CSaveSlot::OFS_EVIL_PARROTS)), 1, 0,
                            1);
  g_DebugVarManager.AddChar("Show komi", reinterpret_cast<int8_t*>(slot.Region(CSaveSlot::OFS_PET_OWNED)), 1, 0, 1);
  g_DebugVarManager.AddBool("Win battles", &m_bWinBattles);
  g_DebugVarManager.AddBool("Can detach camera", &m_bCanDetachCamera);
}
