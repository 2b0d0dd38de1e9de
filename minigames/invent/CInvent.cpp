/*
 * Runs the cube-building game from load to exit. Activate starts the camera intro, and m_pfnState
 * then selects the frame function: UpdatePlaying, or UpdateWaitForStart while the start prompt is
 * up. UpdatePlaying advances money, camera, board and effects and ends in RunStateMachine, which
 * moves m_iState from the intro (0) to building (1) and on to the reward (2). Play from the main
 * menu passes through the levels by way of states 6 and 4 and ends at the score table (3);
 * otherwise one level is played, its successor is saved and the mode is left (5).
 */
#include "minigames/invent/CInvent.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CSpaceFx.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"

namespace {

// A camera-turning button of the current pad. The keyboard's pad has them on keypad
// 1 and 3, which arrive as End and Page Down while NumLock is off; those turn the
// camera too.
bool OrbitKeyDown(int button, int numLockOffKey) {
  if (!g_pPad)
    return false;
  // The extra key counts just for pad index 0, so it does nothing when another pad is current.
  return g_pPad->IsDown(button) || (g_pPad->GetIndex() == 0 && CKeyboard::IsDown(numLockOffKey));
}

const char kInventFile[] = "Invent";
const QVec3 kUp(0, 0, 1);
constexpr float kIntroSeconds = 6.0f;
constexpr float kApproachSeconds = 2.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kLevelDelay = 1.0f;
constexpr int kBubbles = 50;

bool SelectOrClick() { return g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(1); }

// The saved invention level; a record from elsewhere may hold anything.
int SavedLevel() {
  const int level = CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_INVENT_LEVEL);
  // The clamp matters because level - 1 indexes LEVEL_MONEY and picks the board's shape.
  return std::clamp(level, 1, CInvent::LEVELS);
}

}  // namespace

const int CInvent::LEVEL_MONEY[LEVELS] = {400, 500, 600, 700, 800};

CInvent::CInvent() : CScoredMiniGame(NAME, RES_M_LIST, RES_LIST, PAUSE_FILE, 0, "invent", 814) {
  m_Fader.SetColor(255, 255, 255);
}

CInvent::~CInvent() { Unload(); }

void CInvent::InitActionButton() {
  OSTREL_FATAL_AT(kInventFile, 147, "Action button inicialization not implemented");
}

// Worked out from the total time, so the frame rate has no effect on it. The amount halves after
// 120 seconds: 400 x 1200 / (1200 + 1200) = 200.
int CInvent::StoryMoney(int levelMoney, float elapsed) {
  return static_cast<int>(static_cast<float>(levelMoney) * 1200.0f / (1200.0f + 10.0f * elapsed));
}

// The loss slows as the money shrinks: 5 a second at the full amount, 2.5 at half. From 400 of
// 400, a step of 0.1 seconds leaves 399.5.
float CInvent::ScoreMoneyStep(float money, int levelMoney, float delta) {
  return money - money / static_cast<float>(levelMoney) * 5.0f * delta;
}

bool CInvent::Load() {
  m_bLoaded = BeginLoad();
  m_Lights.Set(QVec3(300, 1000, 0), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
  m_Ground.SetCamera(&m_Camera);
  const bool ground = m_Ground.Load();
  const bool luna = m_Luna.Load();
  CHintMessage::GetInstance()->CreateFont();
  m_pPause = LoadPauseMenu();
  CreateRewardPanel();
  const bool gui = m_GUI.Load(m_bFromMainMenu);
  // The level has to be known before the board is built, since the board takes its shape index
  // from it.
  m_iLevel = SavedLevel();
  m_pBoard = new CCubeBoard(m_iLevel - 1, QVec3(-20, 0, 0), QVec3(0, 0, 65));
  LookUpCubeSounds();
  for (CBubbleEmitter& bubbles : m_aBubbles) {
    bubbles.Configure(&m_Camera, kBubbles);
    bubbles.Load();
  }
  m_Fader.SetColor(255, 255, 255);
  m_Fader.SetDuration(kFadeSeconds);
  m_bTakeMoonsShown = false;
  EndLoad();
  return ground && gui && luna && m_pScreenCapture && m_pPause && m_pRewardPanel && m_pSparkles && m_pBoard;
}

void CInvent::Unload() {
  // Without a begun load there is nothing to release, so the destructor can call this in either
  // case.
  if (!IsLoadBegun())
    return;
  for (CBubbleEmitter& bubbles : m_aBubbles)
    bubbles.Release();
  m_Luna.Unload();
  ForgetCubeSounds();
  delete m_pBoard;
  m_pBoard = nullptr;
  m_GUI.Clear();
  m_Ground.Unload();
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  UnloadShared();
  CHintMessage::GetInstance()->ReleaseFont();
  m_bLoaded = false;
}

void CInvent::PlaceCamera(const QVec3& eye, const QVec3& lookAt) {
  m_Camera.SetPosition(eye);
  m_Camera.LookAt(lookAt, kUp);
}

// Needs m_iLevel within 1..LEVELS. The float copy keeps the fractions that score play takes off in
// each frame; the integer alone would round them away.
void CInvent::ResetLevelMoney() {
  m_iMoney = LEVEL_MONEY[m_iLevel - 1];
  m_fMoney = static_cast<float>(m_iMoney);
  m_iTargetCubes = m_iBuiltCubes = 1;
  m_fElapsed = 0;
}

void CInvent::StartIntro() {
  // Emptying the script first keeps entries of an interrupted run from playing before the spiral.
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  m_CameraScript.Add(new CCameraScriptEntrySpiral2(kIntroSeconds, m_vStartEye, m_vIntroCentre, m_vIntroCentre,
                                                   -1.5707964f, 1, false));
  m_CameraScript.Start();
}

bool CInvent::Activate() {
  g_pSoundManager->PlayMusic("Bg\\kubiki", 1);
  m_FrameTime = CFrameTime{};
  GetActivationFlags()->Set();
  m_pPause->SetActive(false);
  m_Camera.SetActive(false);
  m_Camera.SetFov(45);
  m_Camera.SetNearFar(1, 50000);
  PlaceCamera(m_vStartEye, m_vStartLookAt);
  m_fOrbitAngle = 0;
  // 30 degrees in radians, the farthest the camera swings to either side.
  m_fOrbitMax = 0.5235988f;
  m_Ground.Activate();
  m_pSparkles->Reset(QVec3(1, 0, 0));
  m_iBonus = 0;
  ResetLevelMoney();
  m_iState = 0;
  // The intro starts on the picture, whatever fade the last visit was left in.
  m_Fader.StartFadeIn();
  // This step is longer than the fade's 0.5 seconds, so the fade-in is over before the first
  // frame.
  m_Fader.Step(kFadeSeconds + 0.1f);
  StartIntro();
  m_Luna.Place(&m_Camera, &m_Lights);
  m_Luna.StartGoing();
  m_bLunaStarted = false;
  m_aBubbles[0].SetCentre(QVec3(-19.176f, -0.032f, 0));
  m_aBubbles[0].SetRadius(22.546f);
  m_aBubbles[0].SetHeight(45);
  m_aBubbles[1].SetCentre(QVec3(18.84f, -0.032f, 0));
  m_aBubbles[1].SetRadius(22.546f);
  m_aBubbles[1].SetHeight(60);
  m_End.Reset();
  m_pRewardPanel->SetEnabled(true);
  m_pfnState = &CInvent::UpdatePlaying;
  return true;
}

void CInvent::LeaveFromPause() {
  g_bGamePaused = 1;
  CScoredMiniGame::LeaveFromPause();
}

bool CInvent::IsGridHidden() const { return m_pBoard->GetGridState() == 0; }

void CInvent::UpdatePlaying() {
  const bool paused = m_pPause->IsActive();
  // A stalled frame counts as one second at most, and a paused one as zero.
  const float delta = paused ? 0.0f : std::clamp(g_fFrameTime.load(), 0.0f, 1.0f);
  m_FrameTime.dt = delta;
  m_FrameTime.time += delta;
  // A Select press that began in the pause menu must not build a cube after it closes, so creating
  // stays off until the key is up.
  if (paused && g_KeysMenu.Select->IsDown())
    m_bSelectHeld = true;
  if (!g_KeysMenu.Select->IsDown())
    m_bSelectHeld = false;
  // A false result ends the frame here: no clock, board or state below moves on.
  if (!UpdatePauseMenu(m_pPause.get(), m_iState != 2 && m_iState != 3 && m_iState != 4))
    return;

  // Runs before SetValues so that the panel shows this frame's amount.
  UpdateMoney(delta);
  m_Ground.SetFrameDelta(delta);
  m_Ground.Update();
  m_iTargetCubes = m_pBoard->GetTargetCubeCount();
  m_iBuiltCubes = m_pBoard->GetBuiltCubeCount();
  m_GUI.SetValues(m_iTargetCubes, m_iBuiltCubes, m_iMoney, m_iBonus);
  m_GUI.Update(delta);
  m_Camera.Update(delta);
  m_CameraScript.Advance(delta);
  m_CameraScript.Apply(&m_Camera);
  // Set ahead of the board's update, which handles the keys of this frame.
  m_pBoard->SetCreateEnabled(!m_bSelectHeld && m_iState == 1);
  m_pBoard->Update(delta, &m_Camera);
  m_pRewardPanel->Update(delta);
  m_End.Update(delta);
  CHintMessage::GetInstance()->Update(delta);
  m_Fader.Step(delta);
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(delta, m_Camera.GetPosition(), view);
  m_Luna.Update(delta);
  for (CBubbleEmitter& bubbles : m_aBubbles)
    bubbles.Update(delta);
  m_Luna.ClearQueuedMove();

  // Comes last so that the tests see this frame's script, fade and board.
  RunStateMachine(delta);
}

// The blocks are separate tests in a chosen order, so a state set in one block can be acted on by
// a later one in the same frame: state 5 set by the reward leaves at once. A state whose block
// stands higher up waits for the next frame.
void CInvent::RunStateMachine(float delta) {
  // State 0: the intro.
  if (m_iState == 0) {
    if (!m_bLunaStarted) {
      m_Luna.StartGoing();
      m_bLunaStarted = true;
    }
    const bool scriptDone = m_CameraScript.IsFinished();
    // A negative direction means the fade is heading for white or has reached it; this tells the
    // first intro step from the second while the grids are still hidden.
    const bool white = m_Fader.GetDirection() < 0;
    // The three steps follow one another by their conditions alone. The second relies on the
    // emptied script still counting as finished, and ShowGrids then ends the hidden state that the
    // first two need.
    if (scriptDone && !white && IsGridHidden()) {
      // The spiral is over: to white.
      m_CameraScript.Clear(true);
      m_Fader.StartFadeOut();
    } else if (scriptDone && white && m_Fader.IsDone() && IsGridHidden()) {
      // White: from the machine's front up to the seat, the grids fading in.
      PlaceCamera(m_vApproachEye, m_vApproachLookAt);
      m_Fader.StartFadeIn();
      m_CameraScript.Add(new CCameraScriptEntrySinSpeed(kApproachSeconds, 0, 1.5707964f, m_vApproachEye, m_vPlayEye,
                                                        m_vApproachLookAt, m_vPlayLookAt));
      m_CameraScript.Start();
      m_pBoard->ShowGrids();
    } else if (scriptDone && m_Fader.IsDone() && m_pBoard->GetGridState() == 1) {
      m_CameraScript.Stop();
      m_CameraScript.Clear(true);
      ShowPressToStart();
    }
  }
  // State 2: the reward.
  if (m_iState == 2) {
    if (SelectOrClick()) {
      // The press also completes the panel, so GetAmount below is read after Finish.
      m_pRewardPanel->Finish();
      if (m_bFromMainMenu) {
        HideTakeMoons();
        m_iState = 3;
        m_pRewardPanel->SetEnabled(false);
        g_KeysMenu.Select->Lock();  // not the name entry's first letter too
        m_End.EnterScore(m_pRewardPanel->GetAmount());
      } else if (!m_bTakeMoonsShown) {
        // In story play the first press brings up the prompt and the next one takes the reward and
        // leaves.
        ShowTakeMoons();
      } else {
        HideTakeMoons();
        // After the last level the counter is put back to LEVELS, so the saved value stays in
        // range and the level can be played again.
        if (++m_iLevel > LEVELS) {
          m_iLevel = LEVELS;
          CDialogVars::GetInstance()->SetInt("Invent.Finished", 1);
        }
        CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_INVENT_LEVEL, m_iLevel);
        m_iState = 5;
      }
    } else if (!m_bFromMainMenu && !m_bTakeMoonsShown && m_pRewardPanel->IsDone()) {
      ShowTakeMoons();
    }
  }
  // State 3: the hi-score table and the final choices.
  if (m_iState == 3 && SelectOrClick() && !m_End.IsEnteringName()) {
    g_KeysMenu.Select->Lock();
    switch (m_End.Confirm()) {
      case CScorePlayEnd::OUTCOME_REPLAY:
        m_iState = 4;
        m_Fader.StartFadeOut();
        m_iLevel = 1;
        // Tells state 4 to call Restart, not NextLevel, once the screen is covered.
        m_bRestart = true;
        break;
      case CScorePlayEnd::OUTCOME_LEAVE:
        m_iState = 5;
        break;
      default:
        break;
    }
  }
  // The construction matches the target.
  if (m_iState == 1 && m_pBoard->IsFinished()) {
    // Score play goes on to the next level without a reward until the last one is solved.
    if (m_bFromMainMenu && m_iLevel < LEVELS) {
      m_iState = 6;
      m_fLevelDelay = kLevelDelay;
    } else {
      // The bonus holds what earlier levels of score play left over; in story play it stays 0.
      const int amount = m_iMoney + m_iBonus;
      m_pRewardPanel->SetAmount(amount);
      m_pRewardPanel->SetRating(CRewardPanel::RATING_EXCELLENT);
      m_pRewardPanel->Start();
      // The money is credited as the panel starts, so the presses that follow only dismiss it.
      CLunaData::GetInstance()->GetInventory()->AddMoney(amount);
      m_iState = 2;
      m_Luna.Win();
    }
  }
  // State 6: a second between the levels of score play.
  if (m_iState == 6) {
    m_fLevelDelay -= delta;
    if (m_fLevelDelay <= 0) {
      m_Fader.StartFadeOut();
      // Cannot pass LEVELS, because state 6 is entered only below the last level.
      ++m_iLevel;
      m_bRestart = false;
      m_iState = 4;
    }
  }
  // State 1: building.
  if (m_iState == 1)
    UpdateOrbit(delta);
  // State 4: through white to the next level or the start again.
  if (m_iState == 4 && m_Fader.GetState() == CScreenFader::STATE_COVERED && m_Fader.IsDone()) {
    m_Fader.StartFadeIn();
    if (m_bRestart)
      Restart();
    else
      NextLevel();
  }
  // State 5: away.
  if (m_iState == 5)
    LeaveMode(NAME, 1);
}

// Building starts on the release of Select, so the key is no longer down when cubes can be
// created. The state is still 0 while waiting: the money does not run, and creating stays off as
// UpdatePlaying last set it.
void CInvent::UpdateWaitForStart() {
  const float delta = AdvanceFrameTime(m_pPause.get());
  if (g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CInvent::UpdatePlaying;
    m_iState = 1;
  }
  CHintMessage::GetInstance()->Update(delta);
  m_Ground.SetFrameDelta(delta);
  m_Ground.Update();
  m_pBoard->Update(delta, &m_Camera);
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(delta, m_Camera.GetPosition(), view);
  for (CBubbleEmitter& bubbles : m_aBubbles)
    bubbles.Update(delta);
}

void CInvent::ShowPressToStart() {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  m_pfnState = &CInvent::UpdateWaitForStart;
}

void CInvent::ShowTakeMoons() {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("takemoons"), false);
  m_bTakeMoonsShown = true;
}

void CInvent::HideTakeMoons() {
  CHintMessage::GetInstance()->Hide();
  m_bTakeMoonsShown = false;
}

// The clock runs in state 1 alone, so intro, prompts and reward cost nothing.
void CInvent::UpdateMoney(float delta) {
  if (m_iState != 1)
    return;
  m_fElapsed += delta;
  const int levelMoney = LEVEL_MONEY[m_iLevel - 1];
  if (m_bFromMainMenu) {
    m_fMoney = ScoreMoneyStep(m_fMoney, levelMoney, delta);
    m_iMoney = static_cast<int>(m_fMoney);
  } else {
    m_iMoney = StoryMoney(levelMoney, m_fElapsed);
  }
}

void CInvent::UpdateOrbit(float delta) {
  const bool left = OrbitKeyDown(10, PLAT_VK_END);
  const bool right = OrbitKeyDown(11, PLAT_VK_NEXT);
  // With neither or both keys down the goal is 0 and the camera swings back to the middle.
  float goal = 0;
  if (left && !right)
    goal = -m_fOrbitMax;
  else if (right && !left)
    goal = m_fOrbitMax;
  // The speed falls with the distance left: from the middle towards the limit it starts at
  // m_fOrbitSpeed and is half that at 15 degrees.
  m_fOrbitAngle += (goal - m_fOrbitAngle) / m_fOrbitMax * m_fOrbitSpeed * delta;
  // Turned about the z axis from the resting pose in every call, so no error builds up and height
  // and distance stay the same. At 30 degrees an arm of (10, 0, 5) becomes (8.66, 5, 5).
  const QVec3 arm = m_vPlayEye - m_vPlayLookAt;
  const float c = std::cos(m_fOrbitAngle), s = std::sin(m_fOrbitAngle);
  const QVec3 turned(arm.x * c - arm.y * s, arm.x * s + arm.y * c, arm.z);
  PlaceCamera(m_vPlayLookAt + turned, m_vPlayLookAt);
}

void CInvent::NextLevel() {
  m_FrameTime.time = 0;
  // Must come before ResetLevelMoney, which overwrites m_iMoney. With 350 left from level 1 the
  // bonus grows by 350 and the money restarts at 500; m_iLevel has already been raised.
  m_iBonus += m_iMoney;
  ResetLevelMoney();
  m_iState = 1;
  m_pBoard->SetLevel(m_iLevel - 1);
  m_pBoard->SetShown(true);
  m_bSelectHeld = false;
}

void CInvent::Restart() {
  m_FrameTime.time = 0;
  m_Camera.SetActive(false);
  PlaceCamera(m_vStartEye, m_vStartLookAt);
  m_fOrbitAngle = 0;
  m_fOrbitMax = 0.5235988f;
  m_iBonus = 0;
  ResetLevelMoney();
  m_iState = 0;
  m_pBoard->SetLevel(m_iLevel - 1);
  // The first intro steps wait for hidden grids; left shown, they would not run.
  m_pBoard->SetShown(false);
  StartIntro();
  m_Luna.StartGoing();
  m_bLunaStarted = false;
  m_End.Reset();
  m_pRewardPanel->SetEnabled(true);
  m_bSelectHeld = false;
}

void CInvent::Render() {
  m_Camera.CQWCamera::Update();
  m_Camera.MakeCurrent();
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 target;
  m_Camera.GetTargetPoint(&target);
  const QMatrix viewProjection = m_Camera.GetViewProjection();
  m_Frustum.Build(m_Camera);
  m_Luna.Render();
  m_Ground.Render();
  SetBlendAlpha();
  // While the grids are hidden, the bubbles, glass, board and panel of values are left out as
  // well.
  const bool grids = !IsGridHidden();
  if (grids) {
    for (CBubbleEmitter& bubbles : m_aBubbles)
      bubbles.Render();
    m_Ground.RenderGlass();
    // Dropping the depth of the scene keeps the machine from hiding the cubes drawn next.
    ClearZBuffer();
    m_pBoard->Render(viewProjection, eye, target);
    m_Ground.RenderHighlights();
  }
  // Taken after the scene but before the reward, hints and values, so those stay out of the
  // blurred picture.
  m_pScreenCapture->Capture();
  m_pScreenCapture->DrawBlurred(4, 30);
  if (m_iState == 2)
    m_pRewardPanel->Render();
  m_End.Render();
  m_pSparkles->Render(&viewProjection);
  CHintMessage::GetInstance()->Draw();
  if (grids && m_bShowGUI)
    m_GUI.Render();
  // Drawn late so that white covers the scene and the panels; the pause menu still goes on top.
  m_Fader.Draw();
  m_pPause->Render();
}
