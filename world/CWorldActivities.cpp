// What the world does for its activities: the plasma-ball teleport into a battle
// (or the robbery without the pet), the meditation spots' two fades, the river
// crossing of sector 6, and the pause menu's answers.
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPauseScreen.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "scene/mouseinput.h"
#include "world/CCompositeBoringGame.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/CRiverGirlCommands.h"
#include "world/CWorldGirl.h"
#include "world/minimap.h"
#include "world/plasmaball.h"

namespace {

// Moves the world between play and its activities by pointing m_pState at the handler for the
// coming frames. A plasma ball leads to StateTeleport and then to a battle or a robbery. A
// meditation passes through StateMeditationFade on the way in, then a won or end timer, then the
// same fade on the way out. The river swaps Luna for a separate river girl and back. HandlePause
// feeds menu answers into these flows, and m_pCurrentPause has to match the activity because the
// meaning of answer 2 depends on it.
constexpr float kWhiteFade = 0.2f;
constexpr float kWonTime = 3.0f;
constexpr float kEndTime = 1.0f;

bool Pressed(const CKeyAction* action) { return action && action->IsPressed(); }

// The first time an activity is met its tutorial is asked for and marked seen.
void RequestTutorialOnce(const char* name) {
  CGameData* data = CGameData::GetInstance();
  if (data->IsTutorialSeen(name))
    return;
  if (g_pGameLogic)
    g_pGameLogic->RequestTutorial(name);
  data->MarkTutorialSeen(name);
}

}  // namespace

// ---------------------------------------------------------------------------
// Plasma balls.

void CWorld::UpdatePlasmaBalls(float dt) {
  if (!m_pPlasmaBalls)
    return;
  const int r = m_pPlasmaBalls->Update(dt, m_Camera.GetPosition(), LunaPosition());
  // Outside StateTeleport only an absorb matters: it stops Luna and changes the state. The codes
  // that follow are read on later calls, once the state is StateTeleport.
  if (m_pState != &CWorld::StateTeleport) {
    if (r == CPlasmaBall::CODE_ABSORB) {
      m_pState = &CWorld::StateTeleport;
      GirlStartIdle();
    }
    return;
  }
  if (m_bBattlePending) {
    // The game logic refused the switch (a fade ran): asked again every frame until
    // the battle can begin; the ball is already taken.
    if (g_pGameLogic && g_pGameLogic->SwitchMode("World", "CombatInWorld")) {
      m_bBattlePending = false;
      m_pState = &CWorld::StatePlay;
    }
    return;
  }
  if (r != CPlasmaBall::CODE_DONE)
    return;
  const int enemy = m_pPlasmaBalls->TakeActiveBall(true);
  if (enemy < 0)
    OSTREL_FATAL_AT("world", 2123, "No enemy active when ready for teleport");
  // Captured before the robbery takes money or the battle begins, so the snapshot holds the world
  // as it was at the moment of contact.
  CGameData::GetInstance()->CaptureState(-1);
  g_iCombatLevel = enemy;
  if (!CGameData::GetInstance()->GetLiveSlot().IsPetOwned()) {
    RobLuna();
    return;
  }
  // With m_bWinBattles set, a result of 1 is recorded without a mode switch, and the world goes
  // straight back to StatePlay.
  if (m_bWinBattles)
    CGameResults::GetInstance()->SetResult("CombatInWorld", 1);
  else if (!g_pGameLogic || !g_pGameLogic->SwitchMode("World", "CombatInWorld")) {
    m_bBattlePending = true;
    return;
  }
  m_pState = &CWorld::StatePlay;
}

void CWorld::StateTeleport() {
  UpdateFrameTime();
  StepFader();
  UpdateCreatures();
  UpdateEffects();
  UpdateDebugConsole();
}

// Takes a random sum that grows with the difficulty, capped by what Luna owns. The amount is put
// in RobbedMoney before StartChat, so the variable is already set when the dialog opens.
void CWorld::RobLuna() {
  const CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  int base = 30;
  switch (slot.GetInt(CSaveSlot::OFS_DIFFICULTY)) {
    case 1:
      base = 60;
      break;
    case 2:
      base = 90;
      break;
    default:
      break;
  }
  CGirlData* inventory = GetLunaInventory();
  // The integer division runs first. For a non-negative roll, base 30 gives 45 to 74, base 60
  // gives 90 to 149 and base 90 gives 135 to 224.
  int amount = Plat_Rand() % base + base / 2 * 3;
  if (inventory && amount > inventory->GetMoney())
    amount = inventory->GetMoney();
  CDialogVars::GetInstance()->SetInt("RobbedMoney", amount);
  if (inventory)
    inventory->AddMoney(-amount);
  StartChat(slot.IsPetOwned() ? "UltimateLoser2" : "UltimateLoser");
}

// ---------------------------------------------------------------------------
// Meditation.

void CWorld::StartWhiteFade() {
  m_Fader.SetColor(255, 255, 255);
  m_Fader.SetDuration(kWhiteFade);
  m_Fader.StartFadeOut();
}

// Starts, wins or ends a meditation according to the result of the game's update. The mode is read
// before that update, so a loss or a leave request counts only if the meditation was already on
// when the frame began.
void CWorld::UpdateMeditation() {
  if (!m_pMeditation || !m_pGirl)
    return;
  const bool meditating = m_pMeditation->IsMeditationMode();
  QVec3 view;
  m_Camera.GetDirection(&view);
  // The key that answers the pause menu is not also the one that starts a
  // meditation behind it.
  const int r = m_pMeditation->Update(m_FrameTime.dt, LunaPosition(), m_Camera.GetPosition(), view,
                                      !m_pGirl->IsJumping() && !IsPauseShown());
  if (r == CCompositeBoringGame::RESULT_STARTED) {
    // StartIdle has to come first: RequestBoringGame is ignored unless she is in StateIdle or
    // StateMove, so a request made in the middle of a jump would be lost.
    m_pGirl->StartIdle();
    m_pGirl->RequestBoringGame();
    HideMiniMap();
    m_PlayerCamera.SetAutoRotate(0.02f);
    StartWhiteFade();
    m_pState = &CWorld::StateMeditationFade;
    RequestTutorialOnce("Meditation");
  } else if (r == CCompositeBoringGame::RESULT_WON) {
    m_fMeditationTimer = kWonTime;
    m_pState = &CWorld::StateMeditationWon;
    m_pMeditation->GiveBonus(m_pPathMesh.get(), LunaPosition());
    return;
  }
  if (meditating && (r == CCompositeBoringGame::RESULT_LOST || m_bLeaveMeditation)) {
    m_fMeditationTimer = kEndTime;
    m_pState = &CWorld::StateMeditationEnd;
    m_bLeaveMeditation = false;
    m_pMeditation->StopGame();
  }
}

// Shared tail of a won and of an ended meditation. It keeps the camera and the game updating until
// the timer drops below zero, 3 seconds after a win or 1 second otherwise, then starts the fade
// that switches the mode off. The charge is returned only when the meditation was not won.
void CWorld::EndMeditationTimer(bool returnCharge) {
  UpdateFrameTime();
  const float dt = m_FrameTime.dt;
  UpdateCamera();
  if (m_pMeditation) {
    QVec3 view;
    m_Camera.GetDirection(&view);
    m_pMeditation->Update(dt, LunaPosition(), m_Camera.GetPosition(), view, false);
  }
  m_fMeditationTimer -= dt;
  if (m_fMeditationTimer >= 0)
    return;
  ShowMiniMap();
  if (m_pGirl)
    m_pGirl->RequestEndBoringGame();
  m_PlayerCamera.SetMouseControl();
  if (returnCharge && m_pMeditation)
    m_pMeditation->ReturnCharge();
  StartWhiteFade();
  m_pState = &CWorld::StateMeditationFade;
}

void CWorld::StateMeditationWon() { EndMeditationTimer(false); }

void CWorld::StateMeditationEnd() { EndMeditationTimer(true); }

// Serves both directions. Once the screen is fully white it flips the meditation mode, so the jump
// in camera and pause menu is hidden, and then fades back in.
void CWorld::StateMeditationFade() {
  UpdateFrameTime();
  UpdateMiniMap();
  StepFader();
  if (m_Fader.IsDone()) {
    m_Fader.StartFadeIn();
    const bool on = m_pMeditation && !m_pMeditation->IsMeditationMode();
    if (m_pMeditation)
      m_pMeditation->SetMeditationMode(on);
    CHintMessage::GetInstance()->Hide();
    m_pState = &CWorld::StatePlay;
    m_pCurrentPause = m_apPauses[on ? PAUSE_BORING : PAUSE_NORMAL].get();
    // Meditation pulls the camera back by 1.3: the distance goes from 150 to 195 and the height
    // from 60 to 78. Leaving restores the plain values.
    const float scale = on ? 1.3f : 1.0f;
    m_PlayerCamera.m_fDistance = 150.0f * scale;
    m_PlayerCamera.m_fHeight = 60.0f * scale;
    m_PlayerCamera.m_vOffset = QVec3(0, 0, -60.0f * scale);
    CMouseDelta::GetInstance()->m_bPin = !on;
  }
  HandlePause();
}

// ---------------------------------------------------------------------------
// The river crossing.

void CWorld::CheckRiverEntry() {
  // The triggers are updated on each call that gets this far, before the key is looked at, because
  // IsInside reports on the position given to Update.
  if (IsOnRiver() || !m_River.IsLoaded())
    return;
  m_RiverTriggers.Update(LunaPosition());
  if (!m_RiverTriggers.IsInside() || !Pressed(g_KeysWorld.Action))
    return;
  EnterRiver();
  CHintMessage::GetInstance()->Hide();
  RequestTutorialOnce("River");
}

// Hands control to the river girl, who starts at Luna's position and rotation. Luna herself is
// only hidden and set idle, so LeaveRiver can bring her back.
void CWorld::EnterRiver() {
  if (!m_River.IsLoaded() || m_River.IsActive() || !m_pGirl)
    return;
  m_PlayerCamera.SetActive(false);
  m_River.PlaceGirl(LunaPosition(), m_pGirl->GetModelInstance()->m_mRotation);
  m_River.Activate();
  m_pGirl->SetVisible(false);
  m_pGirl->StartIdle();
  m_pCurrentPause = m_apPauses[PAUSE_RIVER].get();
}

// Copies the river girl's position and orientation back to Luna, then restarts the player camera
// from the current view so that the picture does not jump.
void CWorld::LeaveRiver() {
  if (!IsOnRiver())
    return;
  if (m_pGirl && m_River.GetGirl()) {
    m_pGirl->SetPosition(m_River.GetGirl()->GetPosition());
    m_pGirl->SetRotation(m_River.GetGirl()->GetOrientation());
    m_pGirl->SetVisible(true);
  }
  m_River.Deactivate();
  QVec3 direction;
  m_Camera.GetDirection(&direction);
  m_PlayerCamera.Init(m_Camera.GetPosition(), direction);
  m_PlayerCamera.SetActive(true);
  m_pCurrentPause = m_apPauses[PAUSE_NORMAL].get();
}

void CWorld::StateRiverExit() {
  UpdateFrameTime();
  StepFader();
  m_River.UpdateGirl(m_FrameTime);
  if (!m_Fader.IsDone())
    return;
  m_Fader.StartFadeIn();
  // The landing point and the rotation are fetched before LeaveRiver, which overwrites Luna's
  // position and rotation with the river girl's. They are applied afterwards to put her ashore
  // facing as she did before the crossing.
  QVec3 landing;
  m_River.GetNearestCancelPoint(&landing, LunaPosition());
  const QMatrix rotation = m_pGirl ? m_pGirl->GetModelInstance()->m_mRotation : QMatrix();
  LeaveRiver();
  if (m_pGirl) {
    m_pGirl->SetPosition(landing);
    m_pGirl->SetRotation(rotation);
  }
  m_pState = &CWorld::StatePlay;
}

// ---------------------------------------------------------------------------
// The pause menu's answers.

void CWorld::HandlePause() {
  if (!m_pCurrentPause)
    return;
  const int r = m_pCurrentPause->Update();
  if (r == 1) {
    // Refused while a switch fades: the leave stands and is asked again each frame.
    LeaveModeTo("World", "MainMenu");
    ExitToMainMenu();
  } else if (r == 2) {
    // Answer 2 leaves the current activity. For a meditation it only raises a flag that
    // UpdateMeditation consumes; for the river it starts the fade and drops the girl's queued
    // commands so that she does not go on acting on them. With the normal menu nothing happens
    // here.
    if (m_pCurrentPause == m_apPauses[PAUSE_BORING].get()) {
      m_bLeaveMeditation = true;
    } else if (m_pCurrentPause == m_apPauses[PAUSE_RIVER].get()) {
      m_pState = &CWorld::StateRiverExit;
      m_Fader.StartFadeOut();
      if (CRiverGirlCommands* girl = m_River.GetGirl())
        girl->ClearCommands();
    }
  }
}
