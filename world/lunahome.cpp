// Luna's home: its operations, the conversations it starts and the states run by
// Update.
#include "world/lunahome.h"

#include <cstdio>
#include <strings.h>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryManager.h"
#include "effects/CPillowExplosion.h"
#include "effects/CSpaceFx.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CSaveSlot.h"
#include "game/CSubMenuSaveLoad.h"
#include "scene/mouseinput.h"
#include "scene/screencapture.h"
#include "world/CCompositeGirl.h"
#include "world/fadingsound.h"
#include "world/homepokemon.h"
#include "world/path.h"
#include "world/pathclipper.h"
#include "scene/animatedobj.h"

namespace {

// A null action counts as not pressed, so an unbound key never fires and the states need no null
// checks of their own.
bool PressedLunaHome(CKeyAction* action) { return action && action->IsPressed(); }

}  // namespace

// ---------------------------------------------------------------- the dialogs

bool CHomeDialogs::StartConversation(const char* name) {
  // The manager is looked up on every call instead of being kept. While there is none, the queries
  // and starts in this class give false and the other calls do nothing.
  CDialogManager* dialogs = CDialogManager::GetInstance();
  return dialogs && dialogs->StartConversation(name, nullptr, nullptr);
}
bool CHomeDialogs::IsBusy() {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  return dialogs && dialogs->IsBusy();
}
void CHomeDialogs::Update(float dt) {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->Update(dt);
}
void CHomeDialogs::Render(bool withQuestLog) {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (!dialogs)
    return;
  dialogs->Render(withQuestLog);
}
void CHomeDialogs::ToggleQuestLog() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->ToggleQuestLog();
}
bool CHomeDialogs::IsQuestLogOpen() {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  return dialogs && dialogs->IsQuestLogOpen();
}
void CHomeDialogs::ShowQuestPage() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->ShowQuestPage();
}
void CHomeDialogs::ShowMissionPage() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->ShowMissionPage();
}
bool CHomeDialogs::LoadResources() {
  CDialogManager* dialogs = CDialogManager::GetInstance();
  return dialogs && dialogs->LoadResources();
}
void CHomeDialogs::UnloadResources() {
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->UnloadResources();
}

// ---------------------------------------------------------------- operations

const QVec3 CLunaHome::KOMI_POSITION(-155, 307, 10);

CLunaHome::CLunaHome() = default;

CLunaHome::~CLunaHome() {
  // Komi's and the pillow's objects are raw pointers that Unload deletes, so a home destroyed
  // while still loaded has to go through it.
  if (m_bLoaded)
    Unload();
}

// Null falls back to the built-in dialogs, so m_pDialogs is never null and the states use it
// unchecked. An object passed in must outlive its use here.
void CLunaHome::SetDialogs(CHomeDialogs* dialogs) { m_pDialogs = dialogs ? dialogs : &m_DefaultDialogs; }

// The state is held only as a member function pointer and is translated here by comparison. A new
// state function needs its own test, or it would be reported as STATE_ARRIVING.
CLunaHome::EState CLunaHome::GetState() const {
  if (m_pState == &CLunaHome::StatePlaying)
    return STATE_PLAYING;
  if (m_pState == &CLunaHome::StateTalking)
    return STATE_TALKING;
  if (m_pState == &CLunaHome::StateSpiritFade)
    return STATE_SPIRIT_FADE;
  if (m_pState == &CLunaHome::StateInventory)
    return STATE_INVENTORY;
  if (m_pState == &CLunaHome::StateQuestLog)
    return STATE_QUEST_LOG;
  if (m_pState == &CLunaHome::StateSaveMenu)
    return STATE_SAVE_MENU;
  return STATE_ARRIVING;
}

CModelInstance* CLunaHome::GetPlayerModel() { return m_pGirl ? m_pGirl->GetModelInstance() : nullptr; }

QVec3 CLunaHome::GetLunaPosition() const {
  CModelInstance* model = m_pGirl ? m_pGirl->GetModelInstance() : nullptr;
  // Without a girl or a model the answer is the world origin, which callers cannot tell from a
  // real position.
  return model ? model->m_vPosition : QVec3(0, 0, 0);
}

void CLunaHome::OpenSaveMenu() {
  if (m_pSaveMenu)
    m_pSaveMenu->SetActive(true);
  // The state is entered even without a save menu; StateSaveMenu then goes back to playing on its
  // first run.
  m_pState = &CLunaHome::StateSaveMenu;
}

bool CLunaHome::StartChatNamed(const char* name) {
  StopLuna();
  if (!name)
    name = "";
  if (strcasecmp(name, "Spirit") == 0) {
    // The name is copied because the conversation starts only when the fade is done, frames later,
    // when the caller's string may be gone.
    std::snprintf(m_szPendingChat, sizeof m_szPendingChat, "%s", name);
    m_Fader.StartFadeOut();
    m_pState = &CLunaHome::StateSpiritFade;
    return true;
  }
  const bool started = m_pDialogs->StartConversation(name);
  m_pState = started ? &CLunaHome::StateTalking : &CLunaHome::StatePlaying;
  // Remembering the start as busy lets StateTalking notice the end even when the chat is already
  // over at its first check.
  m_bWasBusy = started;
  return started;
}

void CLunaHome::ShakeCamera(float amplitude) {
  m_Shake.SetAmplitude(amplitude);
  m_Shake.Start();
}

void CLunaHome::OpenInventory(const char* npcName) {
  if (m_pInventory)
    m_pInventory->Open(npcName);
}

void CLunaHome::OnPauseResult(int result) {
  if (result != CMiniGamePause::RESULT_LEAVE)
    return;
  // StatePlaying runs the pause menu late in its frame, so an earlier step may already have
  // switched to the inventory or a conversation. Leaving is then not carried out.
  if (m_pState == &CLunaHome::StateInventory || m_pState == &CLunaHome::StateTalking)
    return;
  if (m_pPause)
    m_pPause->SetActive(false);
  g_bGamePaused = 1;
  // Refused while a switch fades (the home's own fade-in): the leave stands and is
  // asked again each frame until it goes.
  LeaveModeTo("LunaHome", "MainMenu");
}

bool CLunaHome::IsPauseOpen() const { return m_pPause && m_pPause->IsActive(); }

void CLunaHome::StopLuna() {
  if (m_pGirl)
    m_pGirl->StartIdle();
}

void CLunaHome::UpdateLuna() {
  if (m_pGirl)
    m_pGirl->Update(m_Camera.GetPosition(), m_fDt);
}

void CLunaHome::SyncCamera() {
  QMatrix m;
  m_PlayerCamera.GetMatrix(&m);
  // The position goes over separately, so the translation row is cleared below and the matrix
  // passed as orientation holds rotation only. The third row is negated because the two cameras
  // point that axis in opposite directions.
  m_Camera.SetPosition(QVec3(m.m[3][0], m.m[3][1], m.m[3][2]));
  for (int c = 0; c < 3; ++c)
    m.m[2][c] = -m.m[2][c];
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
  m_Camera.SetOrientation(m);
  // The shake comes after position and orientation are set, since setting them later would
  // overwrite it, and before Update so that the camera takes it in.
  m_Shake.Apply(&m_Camera, m_fDt);
  m_Camera.Update();
}

// Star field and magic exclude each other: one is switched on exactly when the other goes off.
void CLunaHome::ShowSpiritBackdrop(bool on) {
  if (m_pStarField)
    m_pStarField->SetActive(on);
  if (m_pMagic)
    m_pMagic->SetActive(!on);
}

void CLunaHome::AdvanceCameraScript() {
  // With no script running the camera keeps the placement it already has. In StatePlaying this
  // runs after SyncCamera, so a running script overrides the orbiting camera for that frame.
  if (m_CameraScript.IsFinished())
    return;
  m_CameraScript.Advance(m_fDt);
  m_CameraScript.Apply(&m_Camera);
  m_Camera.Update();
}

// ---------------------------------------------------------------- the frame

void CLunaHome::Update() {
  // An open pause menu makes the step zero instead of skipping the state: game time stands still,
  // yet the state function still runs, which the pause menu needs to be updated and closed.
  m_fDt = IsPauseOpen() ? 0.0f : GetFrameTime();
  m_fGameTime += m_fDt;
  m_FrameTime.dt = m_fDt;
  m_FrameTime.time = m_fGameTime;
  (this->*m_pState)();
  // Read after the state function, so both backdrops follow the camera as placed in this frame.
  QVec3 direction;
  m_Camera.GetDirection(&direction);
  if (m_pMagic)
    m_pMagic->Update(m_fDt, m_Camera.GetPosition(), direction);
  if (m_pStarField)
    m_pStarField->Update(m_fDt, m_Camera.GetPosition(), direction);
  if (CDebugConsole* console = GetDebugConsole())
    console->Update(m_fDt);
}

void CLunaHome::StateArriving() {
  if (m_pPause)
    m_pPause->SetActive(false);
  UpdateLuna();
  // Luna is updated first and the camera put at her position, so the first picture does not show
  // it travelling from its default place.
  m_PlayerCamera.PlaceAt(GetLunaPosition());
  SyncCamera();
  StartChatNamed("GameStart");
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic(HOME_MUSIC, 1);
  // StartChatNamed has already chosen the state. Both outcomes leave StateArriving, so it runs for
  // a single frame per arrival.
  if (m_pState == &CLunaHome::StateTalking) {
    ShowSpiritBackdrop(true);
    if (m_pSpiritSound)
      m_pSpiritSound->Start(0.2f);
  } else {
    m_pState = &CLunaHome::StatePlaying;
  }
}

void CLunaHome::StatePlaying() {
  const QVec3 luna = GetLunaPosition();
  // Sampled once for the whole frame; a conversation started by the Komi check below does not
  // change it.
  const bool busy = m_pDialogs->IsBusy();
  // 1. Komi talks when Luna comes near him.
  if (m_pKomi && !busy && CGameData::GetInstance()->GetLiveSlot().IsPetOwned()) {
    const QVec3 d = m_pKomiObject->GetModel()->m_vPosition - luna;
    // Squared lengths avoid a root. An offset of (60, 50, 0) gives 3600 + 2500 = 6100, below 6400,
    // so he talks; at exactly 80 units he does not.
    if (Vec3LengthSq(&d) < KOMI_TALK_DISTANCE_SQ)
      StartChatNamed("Komi");
  }
  // 2. The quest log keys.
  if (!busy && !IsPauseOpen() && !m_bShowDebugConsole) {
    const bool quest = PressedLunaHome(g_KeysWorld.Quest), mission = PressedLunaHome(g_KeysWorld.Mission),
               both = PressedLunaHome(g_KeysWorld.QuestMission);
    if (quest)
      m_pDialogs->ShowQuestPage();
    else if (mission)
      m_pDialogs->ShowMissionPage();
    // The third key opens the log without choosing a page.
    if (quest || mission || both) {
      m_pDialogs->ToggleQuestLog();
      // The state changes only if the log really opened; without a dialog manager the answer is
      // false and play goes on.
      if (m_pDialogs->IsQuestLogOpen()) {
        m_pState = &CLunaHome::StateQuestLog;
        StopLuna();
      }
    }
  }
  // 3. The camera follows Luna on an eased frame time; Luna moves.
  m_fSmoothedDt = 0.95f * m_fSmoothedDt + 0.05f * m_fDt;
  if (m_pPathMesh) {
    const CPathMeshClipper clipper(m_pPathMesh.get());
    m_PlayerCamera.UpdateWithCollision(luna, m_fSmoothedDt, &clipper, 5);
  } else {
    m_PlayerCamera.Update(luna, m_fSmoothedDt);
  }
  SyncCamera();
  // Controllers run before Luna so that she acts on this frame's input, and after SyncCamera
  // because her update takes the camera's position.
  if (m_PlayerCamera.IsActive() && !IsPauseOpen()) {
    m_Controllers.UpdateAll(m_fDt);
    UpdateLuna();
  }
  // 4. Komi.
  UpdateKomi();
  // 5. The inventory; not under the pause menu, which keeps the keys until it closes
  // (the inventory's state does not run the pause menu).
  if (m_pInventory && !IsPauseOpen() && PressedLunaHome(g_KeysWorld.Inventory) && !m_pInventory->IsOpen()) {
    m_pInventory->Open(nullptr);
    StopLuna();
    m_pState = &CLunaHome::StateInventory;
  }
  // 6. Hints, conversations, trigger dummies, fades and the Spirit's sound.
  CHintMessage::GetInstance()->Update(m_fDt);
  g_DebugVarManager.Update();
  // Conversations wait until the screen is fully shown.
  if (m_Fader.GetState() == CScreenFader::STATE_SHOWN)
    m_pDialogs->Update(m_fDt);
  m_GameDummies.UpdateDummies(m_fDt);
  m_Fader.Step(m_fDt);
  AdvanceCameraScript();
  if (m_pSpiritSound)
    m_pSpiritSound->Update(m_fDt);
  // The position is read again because Luna may have moved since the start of the frame.
  if (!IsPauseOpen() && m_GameDummies.Update(GetLunaPosition()))
    StopLuna();
  // 7. Leaving through the pause menu.
  if (m_pPause)
    OnPauseResult(m_pPause->Update());
  // 8. The mouse.
  CMouseDelta::GetInstance()->Update(m_fDt);
}

void CLunaHome::StateTalking() {
  const bool busy = m_pDialogs->IsBusy();
  // True only in the frame the conversation ends, so the fade-out and the sound's stop are started
  // once.
  if (m_bWasBusy && !busy) {
    m_Fader.SetDuration(TALK_FADE_TIME);
    m_Fader.StartFadeOut();
    if (m_pSpiritSound)
      m_pSpiritSound->Stop(TALK_FADE_TIME);
  }
  m_bWasBusy = busy;
  m_Fader.Step(m_fDt);
  m_pDialogs->Update(m_fDt);
  AdvanceCameraScript();
  if (m_pSpiritSound)
    m_pSpiritSound->Update(m_fDt);
  // Play resumes only when the chat is over and the closing fade is complete. With 0.5 seconds and
  // steps of 0.02 that is about 25 frames, and the move and backdrop change below happen behind
  // it.
  if (!busy && m_Fader.GetDirection() != 1 && m_Fader.IsDone()) {
    m_pState = &CLunaHome::StatePlaying;
    m_Fader.StartFadeIn();
    // Luna steps away from Komi so that his conversation does not start again.
    if (m_pGirl && m_pPathMesh) {
      const QVec3 luna = GetLunaPosition();
      const QVec3 komi = m_pKomiObject ? m_pKomiObject->GetModel()->m_vPosition : KOMI_POSITION;
      QVec3 point;
      m_pPathMesh->FindStandingPoint(&point, luna, komi);
      m_pGirl->SetPosition(point);
    }
    ShowSpiritBackdrop(false);
  }
  UpdateKomi();
}

// Called while playing and talking only; in the other states Komi is not updated.
void CLunaHome::UpdateKomi() {
  if (!m_pKomi)
    return;
  // Komi shows as soon as Luna has her pet: the welcome conversation gives him to
  // her while the home is loaded, and he purrs from then on.
  m_pKomiObject->SetVisible(CGameData::GetInstance()->GetLiveSlot().IsPetOwned());
  m_pKomi->Update(m_fDt, GetLunaPosition());
}

void CLunaHome::StateSpiritFade() {
  m_Fader.Step(m_fDt);
  if (m_pSpiritSound)
    m_pSpiritSound->Update(m_fDt);
  // The conversation and the backdrop wait for the full fade-out, so the change of scenery is not
  // seen.
  if (!m_Fader.IsDone())
    return;
  if (!m_pDialogs->StartConversation(m_szPendingChat))
    OSTREL_FATAL_AT("lunahome.cpp", 633, "could not start spirit chat");
  m_bWasBusy = true;
  m_pState = &CLunaHome::StateTalking;
  m_Fader.StartFadeIn();
  ShowSpiritBackdrop(true);
  if (m_pSpiritSound)
    m_pSpiritSound->Start(0.5f);
}

void CLunaHome::StateInventory() {
  if (m_pInventory && m_pInventory->IsOpen() && !IsPauseOpen()) {
    m_pInventory->Update(m_fDt);
    if (PressedLunaHome(g_KeysWorld.Inventory) || PressedLunaHome(g_KeysInventory.Escape))
      m_pInventory->Close();
  }
  // The controllers are not run here, so Luna keeps animating in the idle that StopLuna gave her
  // but takes no walking input.
  UpdateLuna();
  if (!m_pInventory || !m_pInventory->IsOpen())
    m_pState = &CLunaHome::StatePlaying;
}

void CLunaHome::StateQuestLog() {
  m_pDialogs->Update(m_fDt);
  if (PressedLunaHome(g_KeysMenu.Escape))
    m_pDialogs->ToggleQuestLog();
  m_Fader.Step(m_fDt);
  UpdateLuna();
  // Asking the log itself also covers a close that did not come from the Escape key above.
  if (!m_pDialogs->IsQuestLogOpen())
    m_pState = &CLunaHome::StatePlaying;
}

void CLunaHome::StateSaveMenu() {
  if (m_pSaveMenu)
    m_pSaveMenu->Update(&m_FrameTime);
  if (!m_pSaveMenu || !m_pSaveMenu->IsActive())
    m_pState = &CLunaHome::StatePlaying;
}
