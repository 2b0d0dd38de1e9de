// Save the kitten: loading, the start and the retry, the main state machine, the
// explanations, the win and the loss, the reward and the drawing order.
#include "minigames/kitten/CKitten.h"

#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel/optimizedscene.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogVars.h"
#include "effects/CCloudRing.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "game/CFinalScreen.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "minigames/common/CLetterbox.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenGUI.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenPillows.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CKittenTrain.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"
#include "scene/smartrender.h"

namespace {

const char kKittenFile[] = "kitten";
const char* const kLists[4] = {"Kitten\\Config\\res_m.xml", "World\\Config\\res_chat_m.xml", "Kitten\\Config\\res.xml",
                               "World\\Config\\res_chat.xml"};
constexpr int kMouseLeft = 1;
constexpr float kMagicStep = 0.01f;
// A note stays as long as the hint line shows an auto-hidden text.
constexpr float kNoteSeconds = 5.0f;
// The "now" cue comes up this many seconds before the van is one fall away; the
// line is readable a sixth of a second later, and a press a fifth to two fifths of
// a second after that lets go within the first window of a fifth either way.
constexpr float kDropCueLead = 0.4f;
constexpr float kViewHalfAngle = 0.19625f;
const QVec3 kEye(-20.9f, -380.4f, 76.5f);
const QVec3 kLookAt(-18.8f, 6.5f, 109.5f);
// Bobo and Luna are lit from above and behind the eye.
const QVec3 kCharacterLightOffset(-200, 0, 700);

void ShowHint(const char* phrase, bool autoHide) {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase(phrase), autoHide);
}

}  // namespace

CKitten::CKitten() : m_End(this, NAME, HISCORE_TABLE, "too many choices", kKittenFile, 0) {}

CKitten::~CKitten() { Unload(); }

void CKitten::TooManyChoices(int line) { OSTREL_FATAL_AT(kKittenFile, line, "too many choices"); }

void CKitten::InitActionButton() { OSTREL_FATAL_AT(kKittenFile, __LINE__, "Action button inicialization not implemented"); }

// Objects are built in the order of their dependencies, because the constructors take plain
// pointers to the ones made before. The result tells only whether the third list in kLists loaded,
// and m_bLoaded is also what Unload and StatePlay go by.
bool CKitten::Load() {
  m_pScreenCapture = std::make_unique<CScreenCapture>();
  auto* screen = new CQWLoadScreen(NAME, true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();

  for (int i = 0; i < 4; ++i) {
    const bool loaded = g_pResManager->LoadList(kLists[i]);
    if (i == 2)
      m_bLoaded = loaded;
  }
  m_pSounds = std::make_unique<CKittenSounds>();
  m_pLevel = std::make_unique<CKittenLevel>(this, &m_Camera, &m_Semaphores);
  m_pTrain = std::make_unique<CKittenTrain>(m_pLevel.get());
  m_pPillows = std::make_unique<CKittenPillows>(m_pTrain.get(), m_pSounds.get());
  m_pLuna = std::make_unique<CCompositeKittenLuna>(m_pPillows.get(), m_pSounds.get());
  if (m_bLoaded)
    CHintMessage::GetInstance()->CreateFont();

  const QVec3 lightPosition(0, -1000, 10000);
  m_LightPair.Set(lightPosition, QVec3(35, 35, 35), QVec3(80, 80, 80));

  if (CTexRes* sky = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "sky"))
    m_pSkyTexture = sky->m_pTexture;
  m_pSkyGradient = std::make_unique<CSkyGradient>();
  m_pClouds = std::make_unique<CCloudRing>(20, "cloud");

  m_pPause = std::make_unique<CMiniGamePause>();
  m_pPause->Load("Kitten\\Config\\pause.xml", GetExitScreenName());

  m_pBobo = std::make_unique<CKittenBobo>(m_pPillows.get(), m_pSounds.get());
  m_pCat = std::make_unique<CKittenCat>(m_pTrain.get(), m_pPillows.get(), m_pBobo.get(), m_pSounds.get());
  // Bobo needs the pillows and the pillows need Bobo, so this link is made once both exist.
  m_pPillows->SetBobo(m_pBobo.get());
  m_pGUI = std::make_unique<CKittenGUI>();
  m_pLetterbox = std::make_unique<CLetterbox>();

  CommitObjects();
  ApplyLights(m_LightPair, nullptr);

  m_pChat = std::make_unique<CChatPlayer>("KittenBobo");
  m_Semaphores.Load();
  m_RepairGUI.Load();

  if (m_bLoaded) {
    m_pMagicFactory = std::make_unique<CSpaceParticleFactory>();
    m_pMagicFx = std::make_unique<CSpaceFx>(*m_pMagicFactory, 400, "magic2");
  }

  m_pRewardPanel = std::make_unique<CRewardPanel>();
  m_End.Create();
  m_pLostScreen = std::make_unique<CFinalScreen>("lost");
  m_End.GetHiScoreScreen()->SetActive(false);

  // Started from the main menu, a win is scored and offered to the hi-score table; from elsewhere
  // it only reports result 1 and leaves.
  m_bFromMainMenu = std::strcmp(g_pGameLogic->GetReturnMode(), "MainMenu") == 0;

  m_pSndRailDamage = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "RailDamage");
  m_pSndKittenSaved = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "KittenSaved");
  m_pSndKittenLost = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "KittenLost");
  m_pSndTrainDamaged = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "TrainDamaged");
  EndLoadScreen();
  return m_bLoaded;
}

void CKitten::Unload() {
  // Makes a second call do nothing, such as the one from the destructor after the mode was
  // unloaded.
  if (!m_bLoaded)
    return;
  m_pSndRailDamage = m_pSndKittenSaved = m_pSndKittenLost = m_pSndTrainDamaged = nullptr;
  m_pScreenCapture.reset();
  // The effect was built on a reference to the factory, so it goes first.
  m_pMagicFx.reset();
  m_pMagicFactory.reset();
  m_pLostScreen.reset();
  m_End.Destroy();
  m_pRewardPanel.reset();
  m_RepairGUI.Unload();
  m_Semaphores.Unload();
  m_pChat.reset();
  m_pLetterbox.reset();
  m_pClouds.reset();
  m_pSkyGradient.reset();
  m_pGUI.reset();
  // The kitten holds Bobo, the pillows and the train: it goes before them.
  m_pCat.reset();
  m_pBobo.reset();
  m_pPause.reset();
  m_pLuna.reset();
  m_pPillows.reset();
  m_pTrain.reset();
  m_pLevel.reset();
  m_pSounds.reset();
  m_pSkyTexture = nullptr;
  // The lists go after the objects that use their resources, in the reverse of the loading order.
  for (int i = 3; i >= 0; --i)
    g_pResManager->UnloadList(kLists[i]);
  m_bLoaded = false;
  CommitObjects();
  RemoveAllObjects();
  CommitObjects();
  CHintMessage::GetInstance()->ReleaseFont();
}

// Prepares the scene but leaves the rules waiting: StatePressToStart does not call
// RunStateHandler, so STATE_ABOUT_TO_START is acted on only after Select. A first game thus goes
// straight to Bobo's TAKE, while Restart enters at STATE_RESTART_WAIT with a greeting.
bool CKitten::Activate() {
  m_FrameTime = CFrameTime{};
  m_iState = STATE_ABOUT_TO_START;
  m_fStartTimer = 1.5f;

  g_pSoundManager->PlayMusic("bg\\kotionok", 1);
  m_pSounds->Play(CKittenSounds::TRAIN);
  GetActivationFlags()->Set();
  m_pPause->SetActive(false);
  m_pGUI->ResetClock();

  m_Semaphores.ApplyLights(&m_Camera, m_LightPair);
  m_Semaphores.SetLeftGreen(0);
  m_Semaphores.SetRightGreen(1);
  CDialogVars::GetInstance()->SetInt("PillowCount", 0);

  m_bExplain1Done = m_bExplain2Done = m_bExplainWait = m_bExplainTalk = m_bRepairWait = false;
  m_fTalkTimer = m_fExplainTimer = m_fRepairTimer = 0;
  m_pszPlayHint = nullptr;
  m_fNoteTime = 0;
  m_bDropCueArmed = false;

  m_Semaphores.ApplyLights(&m_Camera, m_LightPair);
  m_RepairGUI.Reset();
  m_pLevel->Reset();
  m_pTrain->Reset();
  if (m_pMagicFx)
    m_pMagicFx->Reset(QVec3(1, 0, 0));

  ShowHint("presstostart", false);
  m_pfnState = &CKitten::StatePressToStart;
  m_pGUI->StartClock();
  m_pGUI->ResetClock();
  return true;
}

// Called from StateRestartFade while the screen is covered. It repeats most resets of Activate and
// also returns Luna, Bobo, the kitten, the pillows and the end screens to their start, since a
// finished game has left them changed.
void CKitten::Restart() {
  m_FrameTime = CFrameTime{};
  m_iState = STATE_RESTART_WAIT;
  m_fStartTimer = 1.5f;
  m_bSelectHeld = false;
  m_pPause->SetActive(false);
  m_pGUI->ResetClock();
  m_Semaphores.SetLeftGreen(0);
  m_Semaphores.SetRightGreen(1);
  CDialogVars::GetInstance()->SetInt("PillowCount", 0);
  m_bExplain1Done = m_bExplain2Done = m_bExplainWait = m_bExplainTalk = m_bRepairWait = false;
  m_fTalkTimer = m_fExplainTimer = m_fRepairTimer = 0;
  m_pszPlayHint = nullptr;
  m_fNoteTime = 0;
  m_bDropCueArmed = false;
  m_RepairGUI.Reset();
  m_pPillows->Reset();
  m_pLuna->Reset();
  m_pBobo->Reset();
  m_pCat->Reset();
  m_pTrain->Reset();
  m_pLevel->Reset();
  m_End.Reset();
  m_pLostScreen->SetActive(false);
  // STATE_WON hides the panel before the hi-score screen, so it must be made visible again for the
  // next result.
  m_pRewardPanel->m_bVisible = true;
}

void CKitten::Update() {
  if (m_pMagicFx) {
    QVec3 direction;
    m_Camera.GetDirection(&direction);
    // A fixed step, not the frame time, so the particles also move while the game is paused.
    m_pMagicFx->Update(kMagicStep, m_Camera.GetPosition(), direction);
  }
  (this->*m_pfnState)();
}

void CKitten::StatePressToStart() {
  const float dt = m_pPause->IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  // Starting on the release means the key is already up when play begins. The new state function
  // takes over at the next frame; the rest of this one still runs.
  if (g_KeysMenu.Select && g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CKitten::StatePlay;
  }
  CHintMessage::GetInstance()->Update(dt);
  UpdateGUIState();
  m_pTrain->Update(m_FrameTime);
  m_pPillows->Update(m_FrameTime);
  m_pLevel->Update(m_FrameTime);
  m_pCat->Update(m_FrameTime);
  m_pGUI->Update(dt);
  UpdateCamera();
}

// One frame of play: the pause menu first, then the rules for m_iState, then the objects, so that
// a command given by the rules takes effect in the same frame. The time-out test comes last and
// can override the state the rules chose.
void CKitten::StatePlay() {
  const float dt = m_pPause->IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  UpdatePause();
  if (!m_bLoaded)
    return;  // left through the pause
  m_End.GetHiScoreScreen()->Update(dt);

  if (m_pPause->IsActive()) {
    m_pSounds->Pause();
    const CFrameTime still{m_FrameTime.time, 0};
    m_pTrain->Update(still);
    m_pPillows->Update(still);
  } else {
    m_pSounds->Resume();
    // The timer is stepped until it is below 0 and then rests there, which is why the handlers
    // test for < 0.
    if (m_fStartTimer >= 0)
      m_fStartTimer -= dt;
    RunStateHandler(dt);

    m_pLevel->SetTrainInCentre(m_pTrain->GetSide() == CKittenTrain::SIDE_CENTRE);
    m_pLevel->SetTrainStopped(m_pTrain->IsStopped());

    const bool chat = IsChatPlaying();
    m_pLuna->SetEnabled(m_iState == STATE_PLAY ||
                        ((m_iState == STATE_EXPLAIN1 || m_iState == STATE_EXPLAIN2) && !chat));
    // A Select press made in the pause menu must not reach Luna; UpdatePause clears the flag when
    // the key comes up.
    m_pLuna->SetInputFree(!m_bSelectHeld);
    m_pLuna->Update(m_FrameTime);
    m_pBobo->Update(m_FrameTime);
    m_pTrain->Update(m_FrameTime);
    m_pPillows->Update(m_FrameTime);
    m_pLevel->Update(m_FrameTime);
    m_pCat->Update(m_FrameTime);
    m_pLetterbox->Update(dt);
    m_pGUI->Update(dt);
    UpdatePlayHints(dt);
  }

  m_Semaphores.Update(dt);
  UpdateCamera();
  m_Fader.Step(dt);
  m_pChat->Update(dt);
  UpdateGUIState();
  m_pRewardPanel->Update(dt);
  m_pLostScreen->Update(dt);
  if (m_End.GetFinalScreen()->IsActive())
    m_End.GetFinalScreen()->Update(dt);
  CHintMessage::GetInstance()->Update(dt);

  // Time out: the kitten is lost. Once it jumps (state 8) the clock no longer matters.
  if (!m_pGUI->IsClockRunning() && m_iState >= STATE_PLAY && m_iState <= STATE_EXPLAIN2) {
    // The test compares state values, so a state added between STATE_PLAY and STATE_EXPLAIN2 would
    // be ended by the time-out as well.
    m_iState = STATE_LOST;
    m_RepairGUI.Reset();
    // A lost kitten pays nothing: the panel says so under the "failed" stamp, with
    // the 0 it pays on its money line rather than no line at all.
    m_pRewardPanel->SetAmount(0);
    m_pRewardPanel->SetEnabled(true);
    m_pRewardPanel->SetRating(CRewardPanel::RATING_FAILED);
    m_pRewardPanel->Finish();
  }
}

// The train, the kitten and the characters are not updated here, so they stand still while the
// screen darkens. The restart waits for full cover to hide the jump back to the start, and
// StatePlay then steps the fade-in.
void CKitten::StateRestartFade() {
  const float dt = GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  m_Fader.Step(dt);
  if (m_Fader.GetState() == CScreenFader::STATE_COVERED) {
    m_Fader.StartFadeIn();
    m_pfnState = &CKitten::StatePlay;
    Restart();
  }
}

// Carries out the rule for the current state. After a restart the path is STATE_RESTART_WAIT,
// STATE_GREETING, STATE_GREETING_PAUSE, STATE_ABOUT_TO_START and STATE_PLAY. PlayRules branches
// from there to an explanation or a repair, which return to STATE_PLAY, or to STATE_KITTEN_JUMPS,
// which leads to STATE_WON and, in score play, STATE_HISCORE. STATE_LOST is entered from
// StatePlay.
void CKitten::RunStateHandler(float dt) {
  switch (m_iState) {
    case STATE_RESTART_WAIT:
      if (m_fStartTimer < 0) {
        m_pBobo->SetState(CKittenBobo::GREETING);
        m_iState = STATE_GREETING;
      }
      break;
    case STATE_GREETING:
      if (!m_pBobo->IsInState(CKittenBobo::GREETING)) {
        m_iState = STATE_GREETING_PAUSE;
        m_fStartTimer = 1.0f;
      }
      break;
    case STATE_GREETING_PAUSE:
      if (m_fStartTimer < 0) {
        m_pBobo->SetState(CKittenBobo::GREETING);
        m_iState = STATE_ABOUT_TO_START;
      }
      break;
    case STATE_ABOUT_TO_START:
      m_pBobo->SetState(CKittenBobo::TAKE);
      m_iState = STATE_PLAY;
      m_pGUI->StartClock();
      ShowNote("kittenstart");  // why the counter starts at 6, and the goal
      break;
    case STATE_PLAY:
      PlayRules();
      break;
    case STATE_EXPLAIN1:
      Explain1(dt);
      break;
    case STATE_REPAIR:
      Repair(dt);
      break;
    case STATE_EXPLAIN2:
      Explain2(dt);
      break;
    case STATE_KITTEN_JUMPS:
      if (m_pCat->IsCaught()) {
        m_pLetterbox->Hide();
        m_iState = STATE_WON;
        PlaySound(m_pSndKittenSaved);
        m_pRewardPanel->SetRating(CRewardPanel::RATING_WELLDONE);
        if (m_bFromMainMenu) {
          // Ten points per unit of time left, cut to a whole number: 42.57 left pays 425.
          // EnterScore later reads the score back from the panel.
          m_pRewardPanel->SetAmount(static_cast<int>(m_pGUI->GetTimeLeft() * 10));
          m_pRewardPanel->Start();
          m_pRewardPanel->SetEnabled(true);
          ShowHint("presstocontinue", false);
        } else {
          m_pRewardPanel->Start();
          m_pRewardPanel->SetEnabled(false);  // the stamp alone
          ShowHint("presstoexit", false);
        }
      }
      break;
    case STATE_LOST:
      if (!m_pLostScreen->IsActive()) {
        m_pLostScreen->SetActive(true);
        PlaySound(m_pSndKittenLost);
      } else if (PlayerConfirms()) {
        switch (m_pLostScreen->GetSelectedChoice()) {
          case 0:
            StartRetryFade();
            break;
          case 1:
            Leave(0);
            break;
          default:
            TooManyChoices(__LINE__);
        }
      }
      break;
    case STATE_WON:
      if (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed()) {
        g_KeysMenu.Select->Lock();  // not a letter of the name entry too
        m_pRewardPanel->Finish();
        CHintMessage::GetInstance()->Hide();
        if (!m_bFromMainMenu) {
          Leave(1);
        } else {
          m_pRewardPanel->m_bVisible = false;
          m_iState = STATE_HISCORE;
          EnterScore();
        }
      }
      break;
    case STATE_HISCORE:
      // A confirming press is ignored here while a name is being typed. After that the first one
      // stores the table and opens the final screen, and the next one picks a choice there. The
      // break keeps one press from doing both.
      if (PlayerConfirms() && !m_End.IsEnteringName()) {
        if (!m_End.GetFinalScreen()->IsActive()) {
          m_End.StoreTableAndOpenFinal();
          break;
        }
        const int choice = m_End.GetFinalScreen()->GetSelectedChoice();
        if (choice < 0 || choice > 2)
          TooManyChoices(__LINE__);
        if (choice == 2) {
          CGameResults::GetInstance()->SetResult(NAME, 1);
          m_End.Choose(2);
        } else if (m_End.Choose(choice) == CScorePlayEnd::OUTCOME_REPLAY) {
          StartRetryFade();
        }
      }
      break;
    default:
      break;
  }
}

// Runs each frame of STATE_PLAY and moves on to another state by pillow count, by a full load or
// by a crash. The counter starts at 6, so 8 and 10 mean two and four pillows landed, the numbers
// given to the dialog.
void CKitten::PlayRules() {
  const int count = m_pPillows->GetCount();
  // The count can stay at 8 for many frames and still be 8 when play resumes, so the flag is what
  // keeps the explanation from starting again.
  if (count == 8 && !m_bExplain1Done) {
    m_fTalkTimer = 0;
    m_fExplainTimer = 0;
    m_bExplain1Done = true;
    m_iState = STATE_EXPLAIN1;
    m_bExplainTalk = false;
    m_bExplainWait = true;
    m_pLevel->SetSmoke(0.3f);  // the rail centre breaks: the player turns it now
    CDialogVars::GetInstance()->SetInt("PillowCount", 2);
    m_pLevel->SetInputEnabled(false);
    PlaySound(m_pSndRailDamage);
  }
  if (count == 10 && !m_bExplain2Done) {
    m_fExplainTimer = 0;
    m_bExplain2Done = true;
    m_iState = STATE_EXPLAIN2;
    m_bExplainWait = true;
    CDialogVars::GetInstance()->SetInt("PillowCount", 4);
    m_pTrain->SetRechargeEnabled(false);
  }
  if (m_pPillows->IsFull()) {
    m_iState = STATE_KITTEN_JUMPS;
    m_pCat->StartWaiting();
    m_pLetterbox->Show();
    m_pLuna->Finish();
    m_pTrain->SetRunDryBlocked(true);
    m_pLevel->SetManual(false);
  }
  // A stopped train runs again once the signal of the loop it comes from is green.
  if (m_pTrain->IsStopped() && !m_pTrain->IsDamaged()) {
    const int side = m_pTrain->GetSide(), previous = m_pTrain->GetPreviousSide();
    const bool fromRight = side == CKittenTrain::SIDE_RIGHT ||
                           (side == CKittenTrain::SIDE_CENTRE && previous == CKittenTrain::SIDE_RIGHT);
    const bool fromLeft = side == CKittenTrain::SIDE_LEFT ||
                          (side == CKittenTrain::SIDE_CENTRE && previous == CKittenTrain::SIDE_LEFT);
    if ((fromRight && m_Semaphores.IsRightGreen()) || (fromLeft && m_Semaphores.IsLeftGreen()))
      m_pTrain->Resume(0.5f);
  }
  // A train released just above inside the crossing has a green signal, so this test does not
  // count it as crashed.
  CheckTrainCrash();
}

// The train crashes when it moves in the crossing while the signal of the loop it came from is
// red. PlayRules calls this every frame, so a signal that changed during the crossing would count
// too.
void CKitten::CheckTrainCrash() {
  if (m_pTrain->IsStopped() || m_pTrain->IsDamaged() || m_pTrain->GetSide() != CKittenTrain::SIDE_CENTRE)
    return;
  const int previous = m_pTrain->GetPreviousSide();
  if ((previous == CKittenTrain::SIDE_RIGHT && !m_Semaphores.IsRightGreen()) ||
      (previous == CKittenTrain::SIDE_LEFT && !m_Semaphores.IsLeftGreen())) {
    m_pTrain->Damage();
    m_fRepairTimer = 0;
    m_iState = STATE_REPAIR;
    m_bRepairWait = true;
    PlaySound(m_pSndTrainDamaged);
  }
}

// Three phases, told apart by two flags: first m_bExplainWait lets the game run on, then
// m_bExplainTalk covers the delay before the chat, and with both false the end of the chat returns
// to play. The clock is paused only for the chat itself. If the chat does not start, the last
// branch resumes play at the next frame.
void CKitten::Explain1(float dt) {
  if (m_bExplainWait) {
    m_fExplainTimer += dt;
    if (m_fExplainTimer >= m_fExplainWaitTime) {
      // Nothing in this method starts the train again; PlayRules does so once its signal is green.
      m_pTrain->Stop(0.5f);
      m_fExplainTimer = 0;
      m_bExplainWait = false;
      m_bExplainTalk = true;
    }
  } else if (m_bExplainTalk) {
    m_fTalkTimer += dt;
    // Reached only during the talk phase, so m_fSmokeOffTime must not be longer than m_fTalkDelay
    // or the smoke would stay on.
    if (m_fTalkTimer >= m_fSmokeOffTime)
      m_pLevel->SetSmoke(0);
    if (m_fTalkTimer >= m_fTalkDelay) {
      m_bExplainTalk = false;
      m_pChat->Play("Explain1");
      m_pGUI->PauseClock();
    }
  } else if (!IsChatPlaying()) {
    m_iState = STATE_PLAY;
    m_pLevel->SetInputEnabled(true);
    m_pGUI->ResumeClock();
    ShowNote("kittenturn");
  }
}

// The same three phases as Explain1, with the train run dry instead of stopped. Recharging,
// switched off in PlayRules, comes back only after the chat, so the player cannot wind the train
// up before the explanation is over.
void CKitten::Explain2(float dt) {
  if (m_bExplainWait) {
    m_fExplainTimer += dt;
    if (m_fExplainTimer >= m_fExplainWaitTime) {
      m_pTrain->RunDry();  // the energy rules apply from now on
      m_fTalkTimer = 0;
      m_bExplainWait = false;
      m_bExplainTalk = true;
    }
  } else if (m_bExplainTalk) {
    m_fTalkTimer += dt;
    if (m_fTalkTimer >= m_fTalkDelay) {
      m_bExplainTalk = false;
      m_pChat->Play("Explain2");
      m_pGUI->PauseClock();
    }
  } else if (!IsChatPlaying()) {
    m_iState = STATE_PLAY;
    m_pTrain->SetRechargeEnabled(true);
    m_pGUI->ResumeClock();
  }
}

// The clock is not paused here, so a repair costs playing time. The repair screen opens once
// m_fRepairDelay has passed since the crash, and the IsActive test keeps it from being started
// again while open.
void CKitten::Repair(float dt) {
  m_RepairGUI.Update(dt);
  if (m_bRepairWait) {
    m_fRepairTimer += dt;
    if (!m_RepairGUI.IsActive() && m_fRepairTimer >= m_fRepairDelay)
      m_RepairGUI.Start();
  }
  if (m_RepairGUI.IsRepaired()) {
    m_iState = STATE_PLAY;
    m_pTrain->Repaired();
    m_bRepairWait = false;
    // Without this reset IsRepaired would still be true at the next crash and end that repair at
    // once.
    m_RepairGUI.Reset();
    if (m_pLevel->IsManual())
      ShowNote("kittenturn");  // the train waits at red until the player turns the centre
  }
}

// A note is a timed text that the less urgent hints wait for. Clearing m_pszPlayHint makes
// UpdatePlayHints treat the line as holding no hint, so the same hint is shown anew afterwards
// instead of being taken as still there.
void CKitten::ShowNote(const char* phrase) {
  ShowHint(phrase, true);
  m_pszPlayHint = nullptr;
  m_fNoteTime = kNoteSeconds;
}

const char* CKitten::TurnCue() const {
  // Once the centre is turned by hand, the signal of the loop the train is on (in
  // the crossing, the loop it came from) must be green before the train crosses:
  // the hint names that loop for as long as its signal is red and a turn helps.
  if (m_iState != STATE_PLAY || !m_pLevel->IsManual() || !m_pLevel->IsInputEnabled())
    return nullptr;
  const int side = m_pTrain->GetSide();
  if (side == CKittenTrain::SIDE_CENTRE && !m_pTrain->IsStopped())
    return nullptr;  // too late: the centre does not turn under a moving train
  const int loop = side == CKittenTrain::SIDE_CENTRE ? m_pTrain->GetPreviousSide() : side;
  if (loop == CKittenTrain::SIDE_RIGHT && !m_Semaphores.IsRightGreen())
    return "kittenturnright";
  if (loop == CKittenTrain::SIDE_LEFT && !m_Semaphores.IsLeftGreen())
    return "kittenturnleft";
  return nullptr;
}

// Picks at most one hint by priority: broken rail, repair, turn cue, dry train, then the throwing
// hand. A turn or drop cue replaces a note at once, while the raise and wait hints hold back until
// m_fNoteTime has run out.
void CKitten::UpdatePlayHints(float dt) {
  if (m_fNoteTime > 0)
    m_fNoteTime -= dt;
  // Bobo's line covers the bottom of the screen: no hint waits under it.
  if (IsChatPlaying()) {
    if (m_pszPlayHint || m_fNoteTime > 0)
      CHintMessage::GetInstance()->Hide();
    m_pszPlayHint = nullptr;
    m_fNoteTime = 0;
    return;
  }
  const char* wanted = nullptr;
  const char* turn = TurnCue();
  if (m_iState == STATE_EXPLAIN1) {
    wanted = "kittenbroke";  // from the break until Bobo explains
  } else if (m_iState == STATE_REPAIR && !m_RepairGUI.IsRepaired()) {
    wanted = "kittenrepair";  // from the crash on: the tunnel opens 2 s later
  } else if (turn) {
    wanted = turn;
  } else if (m_iState == STATE_PLAY && m_pTrain->IsStopped() && !m_pTrain->IsDamaged() && !m_pTrain->IsEnergyFree() &&
             m_pTrain->GetEnergy() < 1) {
    wanted = "kittenwind";  // the train ran dry: it runs again once wound up
  } else if (m_iState == STATE_PLAY && m_pPillows->IsReady() &&
             m_pTrain->GetState() == CKittenTrain::STATE_RUNNING && m_pTrain->GetEnergy() > 0.9f) {
    const CKittenLuna* part = m_pLuna->GetPart(0);
    // A part that is null is treated as FINISHED, so the pointer is used below only after HAND_UP
    // has shown that it exists.
    const int hand = part ? part->GetState() : CKittenLuna::FINISHED;
    const float early = m_pPillows->GetThrowEarliness(), tolerance = m_pPillows->GetTolerance();
    // The cue comes only to a hand that can come down and only with the whole
    // lead ahead: a cue that came up late would be read too late. It stays up until
    // a throw could no longer land.
    const bool canLower = hand == CKittenLuna::HAND_UP && part->CanMove();
    if (!canLower)
      m_bDropCueArmed = false;
    else if (early >= kDropCueLead)
      m_bDropCueArmed = true;
    // If the hand is up at 0.5 s the cue is armed, appears just under 0.4 s and stays until the
    // throw is late by the tolerance. A hand raised at 0.3 s gets no cue until a later approach
    // starts from 0.4 s or more.
    if (canLower && m_bDropCueArmed && early < kDropCueLead && early > -tolerance)
      wanted = "kittendrop";
    else if (m_fNoteTime <= 0)
      wanted = hand == CKittenLuna::HAND_DOWN ? "kittenraise" : hand == CKittenLuna::HAND_UP ? "kittenwait" : nullptr;
  }
  // Compares pointers, not text. This works because each hint phrase comes from one literal; the
  // same phrase written in a second place could count as a new hint and be shown again.
  if (wanted == m_pszPlayHint)
    return;
  if (wanted) {
    ShowHint(wanted, false);
    m_fNoteTime = 0;  // the note's text is gone from the line
  } else if (m_fNoteTime <= 0)
    CHintMessage::GetInstance()->Hide();
  m_pszPlayHint = wanted;
}

void CKitten::EnterScore() {
  // The score goes in above the first row not above it; the rows below move down.
  CHiScoreTable table = GetSavedHiScoreTable(HISCORE_TABLE);
  // Only a local copy of the table changes here; STATE_HISCORE has the table stored later. With a
  // negative row the table is shown without a name entry, so the next confirming press goes on to
  // the final screen.
  const int row = InsertHiScore(&table, m_pRewardPanel->GetAmount());
  CHiScoreScreen* screen = m_End.GetHiScoreScreen();
  screen->SetActive(true);
  screen->SetTable(table);
  if (row >= 0)
    screen->BeginNameEntry(row);
}

void CKitten::UpdatePause() {
  // Select is read before the menu's own Update, while the menu still counts as open. The press
  // that closes it is therefore marked as held, and Luna ignores it until the key is up.
  const bool selectDown = g_KeysMenu.Select && g_KeysMenu.Select->IsDown();
  if (!selectDown)
    m_bSelectHeld = false;
  else if (m_pPause->IsActive())
    m_bSelectHeld = true;
  if (m_pPause->Update() == CMiniGamePause::RESULT_LEAVE) {
    m_pPause->SetActive(false);
    g_bGamePaused = 1;  // the switch fade is under way
    Leave(0);
  }
}

void CKitten::UpdateCamera() {
  m_Camera.SetActive(true);
  // The view is fixed: the position and target set after this call overwrite whatever the free
  // flight moved, and the base-class Update then rebuilds the matrices from them.
  m_Camera.Update(0.02f);
  m_Camera.SetPosition(kEye);
  m_Camera.LookAt(kLookAt, QVec3(0, 0, 1));
  m_Camera.CQWCamera::Update();
  m_mViewProjection = m_Camera.GetViewProjection();
}

void CKitten::UpdateGUIState() {
  CKittenGUI::SState& state = m_pGUI->GetState();
  const bool chat = IsChatPlaying();
  state.m_bShowClock = m_iState == STATE_PLAY || (m_iState == STATE_REPAIR && !chat) || IsPressToStart() ||
                       m_iState == STATE_ABOUT_TO_START;
  state.m_bShine = m_Semaphores.IsLeftGreen() || m_Semaphores.IsRightGreen();
  const bool explaining = !chat && (m_iState == STATE_PLAY || m_iState == STATE_EXPLAIN1 || m_iState == STATE_EXPLAIN2);
  // The done flags are set when an explanation begins, so the rail and energy displays already
  // appear during the wait before the chat. They are hidden while the chat plays.
  state.m_bShowRail = m_bExplain1Done && explaining;
  state.m_bShowEnergy = m_bExplain2Done && explaining;
  state.m_fRailRotation = m_pLevel->GetRotation();
  state.m_fEnergy = m_pTrain->GetEnergy();
  state.m_iScore = m_pPillows->GetCount();
}

void CKitten::Leave(int result) {
  CGameResults::GetInstance()->SetResult(NAME, result);
  LeaveMode(NAME, 1);
}

void CKitten::StartRetryFade() {
  m_pfnState = &CKitten::StateRestartFade;
  m_Fader.StartFadeOut();
}

bool CKitten::PlayerConfirms() const {
  return (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed()) || CKeyboard::IsPressed(kMouseLeft);
}

bool CKitten::IsChatPlaying() const { return m_pChat && m_pChat->IsPlaying(); }

void CKitten::PlaySound(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

void CKitten::RenderSky(const QVec3& eye, const QVec3& target) {
  m_pSkyGradient->Render(target - eye);
  // The clouds are moved while drawing, with the frame step of the last update, so they stand
  // still in a pause.
  m_pClouds->Update(eye, target, &m_mViewProjection, eye, m_FrameTime.dt);
  m_pClouds->Render();
}

void CKitten::Render() {
  m_Camera.CQWCamera::Update();
  m_Frustum.Build(m_Camera);
  m_Camera.MakeCurrent();
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 target;
  m_Camera.GetTargetPoint(&target);

  RenderSky(eye, target);

  // A copy, so that the lights moved with the eye affect Bobo and Luna alone and the rest keeps
  // m_LightPair.
  CLightPair characterLights = m_LightPair;
  characterLights.SetPositions(eye + kCharacterLightOffset);
  m_pBobo->Draw(&m_mViewProjection, &characterLights);
  m_pLuna->Draw(&m_mViewProjection, &characterLights);

  m_pTrain->Render(&m_Camera, &m_LightPair);
  m_pLevel->Render(&m_Camera, &m_LightPair, m_FrameTime);
  SetViewProjection(&m_mViewProjection, &m_LightPair);
  SubmitVisibleObjects(&m_Camera.GetMatrix(), kViewHalfAngle, &m_Frustum);
  m_Semaphores.Render(&m_Camera);
  m_pCat->Draw(&m_mViewProjection, &m_LightPair);
  m_pPillows->Render(&m_Camera, &m_LightPair);

  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  renderer->ComputeKeys(eye);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();

  if (m_pMagicFx)
    m_pMagicFx->Render(&m_mViewProjection);
  // The capture sits between the scene and the interface: the blur takes in what is drawn so far,
  // and the panels, hints and menus below stay sharp.
  m_pScreenCapture->Capture();
  m_pScreenCapture->DrawBlurred(4, 30);

  if (!m_pPause->IsActive())
    m_RepairGUI.Render();
  if (m_bShowGUI)
    m_pGUI->Render();
  m_pLetterbox->Draw();
  if (m_iState == STATE_LOST || m_iState == STATE_WON)
    m_pRewardPanel->Render();
  if (m_pLostScreen->IsActive())
    m_pLostScreen->Render();
  m_End.Render();
  CHintMessage::GetInstance()->Draw();

  // The chat is drawn without depth or alpha tests so that the scene's depth cannot hide it. The
  // depth state is then turned on again, the pause menu goes over the chat, and the fader comes
  // last because it must cover everything.
  SetZBufferState(false, false);
  SetAlphaTest(false, 0);
  m_pChat->Render();
  SetZBufferState(true, true);
  m_pPause->Render();
  m_Fader.Draw();
}
