// The world's frame: the state machine, the frame of play, the inventory, quest-log
// and pickup screens, and the road of a conversation from the approach to the fade
// that ends it.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/System/Memory/CMemCheck.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogController.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/NPCTable.h"
#include "effects/CBirdManager.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "game/CDressingState.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPauseScreen.h"
#include "game/CSaveSlot.h"
#include "scene/mouseinput.h"
#include "world/CCollectables.h"
#include "world/CCompositeBoringGame.h"
#include "world/CCompositeGirl.h"
#include "world/CStatisticsScreen.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/gesture.h"
#include "world/maptexturechooser.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/pathclipper.h"

namespace {

constexpr float kWorldUpdatePi = 3.14159265358979f;
// Added to the height of the point the talk camera looks at. The world has 39.37 units to the
// metre: 1.425 * 39.37 = 56.10.
constexpr float kTalkTargetRise = 56.10224660062795f;  // 1.425 m
constexpr float kEndTalkFade = 0.5f;
constexpr float kWorldStartDelay = 5.0f;
// How far Luna walks from the partner of a talk before it may talk again: its talk
// radius (1.5 m) and the metre she is stepped aside at the end of the talk.
constexpr float kQuietRadius = 59.055f + 39.37f;

// A null action counts as not pressed, so callers need not test the key set.
bool Pressed(const CKeyAction* action) { return action && action->IsPressed(); }

}  // namespace

// The entries must stand in the order of EState: SetState uses the enum value as an index, and
// GetState turns the index it finds back into the enum.
const CWorld::StateFn CWorld::s_aStates[STATE_COUNT] = {
    &CWorld::StatePlay,        &CWorld::StateInventory,      &CWorld::StateCollect,
    &CWorld::StateQuestLog,    &CWorld::StateTeleport,       &CWorld::StateApproach,
    &CWorld::StateWaitGreeting, &CWorld::StateTalk,          &CWorld::StateRiverExit,
    &CWorld::StateMeditationFade, &CWorld::StateMeditationWon, &CWorld::StateMeditationEnd,
    &CWorld::StateAfterBattle,
};

// Searches the table for the current member pointer; a pointer that is not in it is reported as
// STATE_PLAY.
CWorld::EState CWorld::GetState() const {
  for (int i = 0; i < STATE_COUNT; ++i)
    if (s_aStates[i] == m_pState)
      return static_cast<EState>(i);
  return STATE_PLAY;
}

// A value outside the table leaves the current state as it is.
void CWorld::SetState(EState state) {
  if (state >= 0 && state < STATE_COUNT)
    m_pState = s_aStates[state];
}

bool CWorld::IsPauseShown() const { return m_pCurrentPause && m_pCurrentPause->IsActive(); }

QVec3 CWorld::LunaPosition() const { return m_pGirl ? m_pGirl->GetPart(0)->GetPos() : QVec3(0, 0, 0); }

void CWorld::ShowMiniMap() {
  if (m_pMiniMap)
    m_pMiniMap->Show();
}

void CWorld::HideMiniMap() {
  if (m_pMiniMap)
    m_pMiniMap->Hide();
}

void CWorld::GirlStartIdle() {
  if (m_pGirl)
    m_pGirl->StartIdle();
}

void CWorld::Update() {
  (this->*m_pState)();
  // The test reads m_pState after the state has run, so a frame that has just opened the inventory
  // already skips the mouse update.
  if (m_pState != &CWorld::StateTalk && m_pState != &CWorld::StateInventory && m_pState != &CWorld::StateQuestLog)
    CMouseDelta::GetInstance()->Update(m_FrameTime.dt);
}

// ---------------------------------------------------------------------------
// The frame of play.

void CWorld::StatePlay() {
  // The clock goes first, because the steps below read m_FrameTime.dt. A step that replaces
  // m_pState does not cut the frame short: the remaining steps still run, and the new state gets
  // its first turn in the next Update.
  UpdateFrameTime();
  DrinkPotion();
  HandleQuestKeys();
  CheckRiverEntry();
  if (!m_bScriptRunning) {
    UpdateMeditation();
    UpdateGirl();
  }
  UpdateWorldStart();
  UpdateCamera();
  CheckTalk();
  UpdateMiniMap();
  UpdateRiver();
  UpdateDebugVars();
  CheckRiverFinished();
  StepFader();
  UpdateCreatures();
  HandleInventoryKeys();
  UpdateHint();
  UpdateEffects();
  UpdateTerrainSurface();
  UpdateDummyEffects();
  UpdateSoundZones();
  UpdateMemCheck();
  CheckSectorChange();
  UpdateSectorGlows();
  UpdateDialogs();
  UpdateDebugConsole();
  CheckCollectables();
  // Comes after UpdateCamera, which moves m_Camera, and after UpdateEffects, which reads it, so
  // this frame's effects work from the camera before the shake is applied.
  ApplyCameraShake();
  UpdateDialogDebug();
  CheckGameDummies();
  HandlePause();
}

void CWorld::UpdateFrameTime() {
  // Under the pause menu the frame lasts zero seconds: the steps are still called, but the world's
  // clock stands still.
  const float dt = IsPauseShown() ? 0.0f : GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
}

void CWorld::DrinkPotion() {
  if (!Pressed(g_KeysWorld.Drink))
    return;
  CGirlData* inventory = GetLunaInventory();
  if (!inventory || inventory->GetCount("lunaenergypotion") < 1)
    return;
  // Only a potion that was drunk leaves the bag (a full gauge refuses it).
  if (m_Inventory.UseItem("lunaenergypotion"))
    inventory->RemoveOne("lunaenergypotion");
}

void CWorld::HandleQuestKeys() {
  if (IsOnRiver() || m_bShowDebugConsole || IsPauseShown())
    return;
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (!dialogs)
    return;
  if (Pressed(g_KeysWorld.Quest))
    dialogs->ShowQuestPage();
  else if (Pressed(g_KeysWorld.Mission))
    dialogs->ShowMissionPage();
  else if (!Pressed(g_KeysWorld.QuestMission))
    return;
  // The quest and mission keys choose a page first, while the shared key leaves the page alone.
  // This is a toggle, so the state changes only if the log turns out to be open afterwards.
  dialogs->ToggleQuestLog();
  if (dialogs->IsQuestLogOpen()) {
    m_pState = &CWorld::StateQuestLog;
    GirlStartIdle();
    HideMiniMap();
    m_bDialogDisplay = true;
  }
}

void CWorld::UpdateGirl() {
  if (!m_pGirl || !m_PlayerCamera.IsActive() || g_DebugVarManager.IsVisible() || IsOnRiver() || IsPauseShown())
    return;
  // In meditation mode the controllers are not updated, but Luna herself still is.
  if (!m_pMeditation || !m_pMeditation->IsMeditationMode())
    m_Controllers.UpdateAll(m_FrameTime.dt);
  m_pGirl->Update(m_PlayerCamera.GetPosition(), m_FrameTime.dt);
}

void CWorld::UpdateWorldStart() {
  if (CDialogVars::GetInstance()->GetInt("Other.WorldStart", 0) != 0)
    return;
  if (m_bWorldStartAsked)
    return;
  // Counts down only while Other.WorldStart is 0 and the question has not been asked.
  // StateAfterBattle sets the delay and clears the flag again.
  m_fWorldStartCountdown -= m_FrameTime.dt;
  if (m_fWorldStartCountdown <= 0) {
    // Asked once: a conversation that cannot start now is not asked again.
    m_bWorldStartAsked = true;
    StartChat("WorldStart");
  }
}

void CWorld::UpdateCamera() {
  if (IsOnRiver())
    return;
  SyncCamera();
  // A running average that takes 5 percent of the new frame time, so one slow frame does not jerk
  // the camera. With 0.020 so far, a frame of 0.100 gives 0.005 + 0.019 = 0.024.
  m_fCameraSmoothing = m_FrameTime.dt * 0.05f + m_fCameraSmoothing * 0.95f;
  if (m_pPathMesh) {
    const CPathMeshClipper clipper(m_pPathMesh.get());
    m_PlayerCamera.UpdateWithCollision(LunaPosition(), m_fCameraSmoothing, &clipper, 5);
  } else {
    m_PlayerCamera.Update(LunaPosition(), m_fCameraSmoothing);
  }
  m_Camera.Update(m_fCameraSmoothing);
}

void CWorld::CheckTalk() {
  // The partner of the talk that just ended keeps quiet until Luna has walked clear
  // of where the talk left her: further from it than its talk radius and the step
  // aside. Otherwise her next step on, toward it, would start the same talk again.
  if (!m_strQuietNPC.empty()) {
    const CWorldNPC* quiet = m_NPCs.FindByName(m_strQuietNPC.c_str());
    const QVec3 d = quiet ? quiet->GetPosition() - LunaPosition() : QVec3();
    // Squares are compared to spare a root. The radius is 98.425, so at a distance of 90 the
    // villager stays quiet and at 100 it may talk again. A villager that is no longer found is
    // forgotten too.
    if (!quiet || Vec3LengthSq(&d) > kQuietRadius * kQuietRadius)
      m_strQuietNPC.clear();
  }
  // Runs after the check above, so a villager released in this frame can already be the one whose
  // name comes back. Null as the last argument means that nobody is kept quiet.
  const char* name =
      m_NPCs.Update(m_FrameTime.dt, LunaPosition(), m_strQuietNPC.empty() ? nullptr : m_strQuietNPC.c_str());
  if (name)
    StartChat(name);
}

void CWorld::UpdateMiniMap() {
  if (m_pMiniMap) {
    m_pMiniMap->Update(m_FrameTime.dt);
    if (m_pMapChooser)
      m_pMapChooser->Update(m_pMiniMap.get());
  }
}

void CWorld::UpdateRiver() {
  // The crossing runs on the world's clock and reads no keys under the pause menu.
  if (m_River.IsLoaded())
    m_River.Update(m_FrameTime.dt, !IsPauseShown());
}

void CWorld::UpdateDebugVars() {
  if (g_DebugVarManager.IsVisible())
    g_DebugVarManager.Update();
}

void CWorld::CheckRiverFinished() {
  if (IsOnRiver() && m_River.IsFinished())
    LeaveRiver();
}

void CWorld::StepFader() { m_Fader.Step(m_FrameTime.dt); }

void CWorld::UpdateCreatures() { m_Creatures.Update(m_FrameTime.dt, LunaPosition()); }

void CWorld::HandleInventoryKeys() {
  if (IsPauseShown())
    return;
  // The key is read once for both branches, and the else keeps one press from opening and closing
  // the screen in the same call. On the river the screen cannot be opened, but an open one can
  // still be closed.
  const bool inventoryKey = Pressed(g_KeysWorld.Inventory);
  if (inventoryKey && !m_Inventory.IsOpen() && !IsOnRiver()) {
    m_Inventory.Open(nullptr);
    GirlStartIdle();
    m_pState = &CWorld::StateInventory;
    HideMiniMap();
  } else if ((Pressed(g_KeysInventory.Escape) || inventoryKey) && m_Inventory.IsOpen()) {
    m_Inventory.Close();
  }
}

void CWorld::UpdateHint() { CHintMessage::GetInstance()->Update(m_FrameTime.dt); }

void CWorld::UpdateEffects() {
  const float dt = m_FrameTime.dt;
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 dir;
  m_Camera.GetDirection(&dir);
  if (m_pSun)
    m_pSun->Update(dt, dir, eye);
  if (m_pLeafStreams)
    m_pLeafStreams->Update(dt, eye);
  if (m_pBirds)
    m_pBirds->Update(dt, eye);
  if (m_pDandelions)
    m_pDandelions->Update(dt, eye);
  if (m_pMagicClouds)
    m_pMagicClouds->Update(dt, eye);
  if (m_pMagicPears)
    m_pMagicPears->Update(dt, eye);
  if (m_pSpaceFx)
    m_pSpaceFx->Update(dt, eye, dir);
  UpdatePlasmaBalls(dt);
}

void CWorld::UpdateTerrainSurface() {
  if (!m_pBorders)
    return;
  // The borders must be updated for Luna's position before their type is read, or she would get
  // the surface of the previous frame.
  m_pBorders->Update(LunaPosition());
  if (m_pGirl)
    m_pGirl->SetSurface(m_pBorders->GetType());
}

void CWorld::UpdateDummyEffects() { m_GameDummies.UpdateDummies(m_FrameTime.dt); }

void CWorld::UpdateSoundZones() { m_SoundZones.Update(LunaPosition(), m_FrameTime.dt); }

void CWorld::UpdateMemCheck() { GetMemCheck()->Update(); }

void CWorld::UpdateSectorGlows() { m_Watcher.UpdateGlows(m_FrameTime.dt); }

void CWorld::UpdateDialogs() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->Update(m_FrameTime.dt);
}

void CWorld::UpdateDebugConsole() {
  if (CDebugConsole* console = GetDebugConsole())
    console->Update(m_FrameTime.dt);
}

void CWorld::CheckCollectables() {
  if (!CCollectables::GetInstance()->CheckPickup(LunaPosition()))
    return;
  m_pState = &CWorld::StateCollect;
  GirlStartIdle();
  HideMiniMap();
}

void CWorld::ApplyCameraShake() { m_Shake.Apply(&m_Camera, m_FrameTime.dt); }

void CWorld::UpdateDialogDebug() {
  // Every villager gets the chosen mood, and the labels show the chosen villager's name.
  if (!m_bDialogDebug)
    return;
  CDressingState dressing = GetDressingState();
  // The chosen mood is a percentage: 75 is set as 0.75. It is set again in each frame of play
  // while the debug switch is on.
  for (int npc = 0; npc < NPC_COUNT; ++npc)
    dressing.SetMood(npc, static_cast<float>(m_iCurrentNPCMood) / 100.0f);
  // The range test protects the index into kNPCTable; a number outside it leaves the labels alone.
  if (m_iCurrentNPC >= 0 && m_iCurrentNPC < NPC_COUNT)
    m_NPCs.RenameAll(kNPCTable[m_iCurrentNPC]);
}

void CWorld::CheckGameDummies() {
  if (!IsPauseShown() && m_GameDummies.Update(LunaPosition()))
    GirlStartIdle();
}

// ---------------------------------------------------------------------------
// Screens over the world.

void CWorld::StateInventory() {
  UpdateFrameTime();
  // Not always StateInventory: StateTalk calls this method for a trade while m_pState is still
  // StateTalk. The tests at the end therefore compare with the state found here.
  const StateFn entered = m_pState;
  const float dt = m_FrameTime.dt;
  UpdateMiniMap();
  if (m_Inventory.IsOpen() && !IsPauseShown()) {
    m_Inventory.Update(dt);
    HandleInventoryKeys();
  }
  if (m_pGirl)
    m_pGirl->UpdateGauge(dt);
  UpdateEffects();
  StepFader();
  UpdateCreatures();
  // The returned name is dropped, so walking villagers cannot start a talk while the screen is up.
  m_NPCs.Update(dt, LunaPosition());
  if (m_pState != entered) {
    // A plasma ball took over: the screen goes, the new state stays.
    ShowMiniMap();
    m_Inventory.Close();
  } else if (!m_Inventory.IsOpen() && entered != &CWorld::StateTalk) {
    ShowMiniMap();
    m_pState = &CWorld::StatePlay;
  }
  // A trade closes inside its conversation, which goes on: the map stays hidden
  // until the conversation ends.
}

void CWorld::StateCollect() {
  UpdateFrameTime();
  const StateFn entered = m_pState;
  CCollectables* collectables = CCollectables::GetInstance();
  collectables->CheckPickup(LunaPosition());
  StepFader();
  UpdateCreatures();
  UpdateEffects();
  UpdateDebugConsole();
  if (m_pGirl)
    m_pGirl->UpdateGauge(m_FrameTime.dt);
  UpdateMiniMap();
  // Another step, such as UpdateEffects, may have changed the state. Then only the message is
  // closed, and the new state and the hidden map are left alone.
  if (m_pState != entered) {
    collectables->CloseMessage();
  } else if (!collectables->IsMessageShown()) {
    ShowMiniMap();
    m_pState = &CWorld::StatePlay;
  }
}

void CWorld::StateQuestLog() {
  UpdateFrameTime();
  const StateFn entered = m_pState;
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (dialogs) {
    dialogs->Update(m_FrameTime.dt);
    // ToggleQuestLog would open a closed log, so it is called only while the log is open.
    if (Pressed(g_KeysMenu.Escape) && dialogs->IsQuestLogOpen())
      dialogs->ToggleQuestLog();
  }
  StepFader();
  UpdateCreatures();
  UpdateEffects();
  UpdateDebugConsole();
  if (m_pGirl)
    m_pGirl->UpdateGauge(m_FrameTime.dt);
  UpdateMiniMap();
  // Asked after the steps above, since the Escape key may have closed the log in this very frame.
  const bool open = dialogs && dialogs->IsQuestLogOpen();
  if (m_pState != entered) {
    if (open)
      dialogs->ToggleQuestLog();
  } else if (!open) {
    ShowMiniMap();
    m_bDialogDisplay = false;
    m_pState = &CWorld::StatePlay;
  }
}

// ---------------------------------------------------------------------------
// Conversations.

void CWorld::StartChat(const char* npcName) {
  if (!npcName)
    return;
  CDialogManager* dialogs = CDialogManager::GetInstance();
  // A request made during another conversation is dropped, not queued.
  if (dialogs && dialogs->IsBusy())
    return;
  GirlStartIdle();
  m_pState = &CWorld::StateApproach;
  HideMiniMap();
  // A name without a villager still goes through the conversation states. Only the turning and the
  // camera are skipped, and StateWaitGreeting then starts the talk with null controllers.
  if (CWorldNPC* npc = m_NPCs.FindByName(npcName)) {
    const QVec3 luna = LunaPosition();
    npc->TurnToFace(luna);
    if (m_pGirl)
      m_pGirl->StartTurnToFace(npc->GetPosition());
    PlaceTalkCamera(luna, npc->GetPosition(), &m_Camera, m_pPathMesh.get());
  }
  // Keeps at most 63 characters. The later states look up the villager and its dialog by this
  // copy.
  m_strNPCName.assign(npcName, strnlen(npcName, 63));
  m_bDialogDisplay = false;
}

void CWorld::OpenInventory(const char* npcName) { m_Inventory.Open(npcName); }

// Looks at a raised point midway between the two and moves the camera closer to Luna, swinging it
// round her first if the view runs nearly along the line that joins them. The work is done on the
// ground plane, so a difference in height does not affect the angle.
void CWorld::PlaceTalkCamera(const QVec3& luna, const QVec3& npc, CQWCamera* camera, const CPathMesh* mesh) {
  QVec3 target = (luna + npc) * 0.5f;
  target.z += kTalkTargetRise;
  QVec3 f(npc.x - luna.x, npc.y - luna.y, 0);
  Vec3Normalize(&f, &f);
  QVec3 c;
  camera->GetDirection(&c);
  c.z = 0;
  Vec3Normalize(&c, &c);
  const QVec3 s(-f.y, f.x, 0);
  const float a = SignedAngle(c, f, s);
  float r = 0;
  // Only views within 22.5 degrees of the line are turned. An angle of 10 degrees gives a turn of
  // 45 - 10 = 35, and 350 gives 315 - 350 = -35; from 22.5 to 337.5 degrees r stays 0.
  if (a < kWorldUpdatePi / 8)
    r = kWorldUpdatePi / 4 - a;
  else if (a > 2 * kWorldUpdatePi - kWorldUpdatePi / 8)
    r = 2 * kWorldUpdatePi - kWorldUpdatePi / 4 - a;
  const QVec3 e = camera->GetPosition() - luna;
  const float cr = std::cos(r), sr = std::sin(r);
  // Turns the camera's offset from Luna by r about the vertical axis. The next line cuts its
  // horizontal part to 60 percent and keeps the height: with r = 0, an offset of (100, 0, 50)
  // becomes (60, 0, 50).
  const QVec3 turned(e.x * cr - e.y * sr, e.x * sr + e.y * cr, e.z);
  const QVec3 candidate = luna + QVec3(0.6f * turned.x, 0.6f * turned.y, turned.z);
  QVec3 position = candidate;
  if (mesh)
    mesh->ClipSegment(&position, candidate, luna);
  camera->SetPosition(position);
  camera->LookAt(target, QVec3(0, 0, 1));
}

// The frame shared by the approach, the greeting and the talk. It may itself end the conversation
// and change m_pState, so its callers must look at the state again before setting another.
void CWorld::StepConversation() {
  UpdateFrameTime();
  const float dt = m_FrameTime.dt;
  CDialogManager* dialogs = CDialogManager::GetInstance();
  const bool busy = dialogs && dialogs->IsBusy();
  // m_bScriptRunning still holds the previous frame's answer, so the fade starts once, in the
  // frame in which the script stops. During the approach no script has run yet and nothing fades.
  if (!busy && m_bScriptRunning) {
    m_Fader.SetDuration(kEndTalkFade);
    m_Fader.StartFadeOut();
  }
  m_bScriptRunning = busy;
  StepFader();
  if (m_pStatistics)
    m_pStatistics->Update(dt);
  if (m_pBrokenTV)
    m_pBrokenTV->Update(dt);
  UpdateCreatures();
  UpdateEffects();
  if (dialogs)
    dialogs->Update(dt);
  UpdateDebugConsole();
  if (m_pGirl) {
    m_pGirl->UpdateGauge(dt);
    // Luna's gauge moves in every conversation frame, but she herself is updated only while a
    // script runs.
    if (m_bScriptRunning)
      m_pGirl->Update(m_Camera.GetPosition(), dt);
  }
  UpdateMiniMap();
  m_NPCs.Update(dt, LunaPosition());
  ApplyCameraShake();
  // A negative direction is the fade-out. Once it is done, the picture is covered and Luna and the
  // camera can jump unseen. She must be stepped aside before PlaceAt, which reads her new
  // position.
  if (m_Fader.IsDone() && m_Fader.GetDirection() < 0) {
    m_pState = &CWorld::StatePlay;
    m_Fader.StartFadeIn();
    m_strQuietNPC = m_strNPCName;
    StepAwayFromNPC();
    m_PlayerCamera.PlaceAt(LunaPosition());
    ShowMiniMap();
  }
}

void CWorld::StepAwayFromNPC() {
  if (!m_pGirl || !m_pPathMesh)
    return;
  const QVec3 luna = LunaPosition();
  QVec3 to = luna;
  // Steps away from the villager nearest to Luna, whichever that is, not from the one named in
  // m_strNPCName.
  m_pPathMesh->FindStandingPoint(&to, luna, m_NPCs.GetNearestPosition(luna));
  m_pGirl->SetPosition(to);
}

void CWorld::StateApproach() {
  StepConversation();
  // If the shared step has moved on to another state, going further would overwrite it.
  if (m_pState != &CWorld::StateApproach)
    return;
  CWorldNPC* npc = m_NPCs.FindByName(m_strNPCName.c_str());
  // A missing villager counts as 3, so it does not hold up the approach; only 4 does.
  const int npcState = npc ? npc->GetDialogState() : 3;
  if ((!m_pGirl || m_pGirl->IsTurnDone()) && npcState != 4) {
    m_pState = &CWorld::StateWaitGreeting;
    CDialogManager* dialogs = CDialogManager::GetInstance();
    // The record is asked for only when the villager exists, so a record that is not null also
    // proves that npc may be used below.
    const uint8_t* record = npc && dialogs ? dialogs->GetNPCRecord(m_strNPCName.c_str()) : nullptr;
    if (record && (record[0] == 0 || record[1] == 0))
      npc->Greet();
  }
}

void CWorld::StateWaitGreeting() {
  StepConversation();
  if (m_pState != &CWorld::StateWaitGreeting)
    return;
  CWorldNPC* npc = m_NPCs.FindByName(m_strNPCName.c_str());
  if (npc && npc->GetDialogState() == 2)
    return;
  CDialogController* luna = nullptr;
  CDialogController* partner = nullptr;
  // Controllers are made as a pair or not at all; without Luna or the villager both stay null.
  if (npc && m_pGirl) {
    luna = new CLunaDialogController(m_pGirl.get());
    partner = new CNPCDialogController(m_strNPCName.c_str(), npc);
  }
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (dialogs && dialogs->StartConversation(m_strNPCName.c_str(), luna, partner)) {
    m_pState = &CWorld::StateTalk;
  } else {
    // The controllers are deleted here only when there is no manager to take them. After
    // StartConversation has been called this method does not touch them again, whatever the
    // result.
    if (!dialogs) {
      delete luna;
      delete partner;
    }
    m_pState = &CWorld::StatePlay;
    ShowMiniMap();
  }
}

void CWorld::StateTalk() {
  if (m_Inventory.IsOpen()) {
    // The script waits for the trade screen; it does not advance meanwhile.
    StateInventory();
    m_pState = &CWorld::StateTalk;
  } else {
    StepConversation();
  }
  // Skipped when the conversation has just ended, so that the display is not switched on for the
  // frame of play that follows.
  if (m_pState == &CWorld::StateTalk)
    m_bDialogDisplay = true;
}

// Picks up the state after a load: a busy dialog goes on as a talk with newly made controllers and
// a newly placed camera, a meditation fade is prepared again, and anything else passes through
// StateAfterBattle.
void CWorld::ResumeAfterLoad() {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (dialogs && dialogs->IsBusy()) {
    m_pState = &CWorld::StateTalk;
    HideMiniMap();
    CDialogController* luna = nullptr;
    CDialogController* partner = nullptr;
    if (CWorldNPC* npc = m_NPCs.FindByName(m_strNPCName.c_str())) {
      if (m_pGirl) {
        luna = new CLunaDialogController(m_pGirl.get());
        partner = new CNPCDialogController(m_strNPCName.c_str(), npc);
      }
      PlaceTalkCamera(LunaPosition(), npc->GetPosition(), &m_Camera, m_pPathMesh.get());
    }
    dialogs->SetControllers(luna, partner);
  } else if (m_pState == &CWorld::StateMeditationFade) {
    if (m_pMeditation)
      m_pMeditation->SelectSpot(LunaPosition());
    if (m_pGirl) {
      m_pGirl->StartIdle();
      m_pGirl->RequestBoringGame();
    }
    HideMiniMap();
    m_PlayerCamera.SetAutoRotate(0.02f);
  } else {
    m_pState = &CWorld::StateAfterBattle;
  }
}

void CWorld::StateAfterBattle() {
  // The pause must be off before UpdateFrameTime, which would otherwise give a frame of zero
  // length.
  if (m_pCurrentPause)
    m_pCurrentPause->SetActive(false);
  UpdateFrameTime();
  m_PlayerCamera.PlaceAt(LunaPosition());
  UpdateCamera();
  if (CDialogVars::GetInstance()->GetInt("Other.WorldStart", 0) == 0) {
    m_fWorldStartCountdown = kWorldStartDelay;
    m_bWorldStartAsked = false;
  }
  CGameResults* results = CGameResults::GetInstance();
  if (results->GetResult("CombatInWorld") == -1) {
    // The loss is cleared before Luna is robbed, so it is handled once. If this state runs again,
    // it finds 0 and goes on to play.
    results->SetResult("CombatInWorld", 0);
    RobLuna();
  } else {
    m_pState = &CWorld::StatePlay;
  }
}
