// The Hit It mode: loading, the intro sweep, the rounds and hits, the money and the
// result, the end of a score game, the camera and the drawing order.
#include "minigames/hitit/CHitIt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CSpaceFx.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/GameServices.h"
#include "minigames/common/CRewardPanel.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"

namespace {

constexpr const char* kSource = "HitIt";
constexpr int kActionButtonLine = 159;
constexpr int kChoiceLine = 652;
constexpr int kPadButtonHeld = 9;
constexpr int kLeftMouseButton = 1;
constexpr float kIntroSeconds = 5;
constexpr float kIntroAngle = 2.617994f;
constexpr float kFlightPanelAfter = 0.3f;
constexpr float kFollowMinHeight = 60;
const QVec3 kUp(0, 0, 1);

// The robot's drift against the steering grows by round.
float RoundSteering(int round) {
  // Rounds count from 0, so the three values are 0.4, 0.5 and 0.6 in order of play; any other
  // number gets the first round's value.
  switch (round) {
    case 1:
      return 0.5f;
    case 2:
      return 0.6f;
    default:
      return 0.4f;
  }
}

bool ConfirmPressed() { return g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(kLeftMouseButton); }

}  // namespace

CHitIt::CHitIt() : CScoredMiniGame(NAME, RES_M_LIST, RES_LIST, PAUSE_FILE, HISCORE_TABLE, kSource, kChoiceLine) {
  MatrixIdentity(&m_mViewProj);
}

CHitIt::~CHitIt() {
  // Unload returns early when no load was begun, so the camera script is stopped and cleared here
  // as well.
  Unload();
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
}

void CHitIt::InitActionButton() {
  OSTREL_FATAL_AT(kSource, kActionButtonLine, "Action button inicialization not implemented");
}

// A part that fails does not stop the load: each result is kept and they are combined at the end,
// and EndLoad runs either way.
bool CHitIt::Load() {
  const bool lists = BeginLoad();

  m_Lights.Set(QVec3(15800, 39600, 33300), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
  m_Ground.SetCamera(&m_Camera, &m_Lights);
  const bool ground = m_Ground.Load();
  const bool gui = m_GUI.Load();
  const bool robot = m_Robot.Load();
  const bool luna = m_Luna.Load(&m_Camera);

  CHintMessage::GetInstance()->CreateFont();
  g_DebugVarManager.Load("Fonts\\hel.fnt", 11);
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  g_DebugVarManager.AddBool("m_bDebug", &m_bDebug);
  g_DebugVarManager.AddBool("m_bUpdateCamera", &m_bUpdateCamera);
  g_DebugVarManager.AddBool("m_bShowVerticalBlur", &m_bShowVerticalBlur);
  g_DebugVarManager.AddBool("m_bShowMagicGlow", &m_bShowMagicGlow);
  g_DebugVarManager.AddBool("m_bShowZoomBlur", &m_bShowZoomBlur);

  m_pFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
  // The multiplier is 4:3 divided by the screen's aspect ratio, so glyphs keep their 4:3 shape on
  // wider screens: 16:9 gives 0.75.
  m_pFont->SetWidthMultiplier(1.0f / (GetAspectRatio() / (4.0f / 3.0f)));
  m_pFont->SetSize(12);

  m_pPause = LoadPauseMenu();
  m_pFlightPause = LoadPauseMenu();

  m_DistancePopup.SetFont(m_pFont.get());
  m_DistancePopup.SetDuration(1.54f);
  m_DistancePopup.SetSize(20);
  m_DistancePopup.SetPhase0Fraction(0.195f);
  m_DistancePopup.SetPhase1Fraction(0.649f);
  m_DistancePopup.SetScale0(1);
  m_DistancePopup.SetScale1(2);
  m_DistancePopup.SetScale2(1.5f);
  m_DistancePopup.SetScale3(4);

  CreateRewardPanel();

  // The round labels must all be there: a missing one fails the load.
  bool labels = true;
  m_RoundLabel.SetCount(3);
  for (int i = 0; i < 3; ++i) {
    char name[32];
    // Sprite 0 takes the texture "round1": labels are shown by m_iRound, which counts from 0,
    // while the names count from 1.
    std::snprintf(name, sizeof name, "round%d", i + 1);
    CTexRes* texture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    labels = labels && texture && texture->m_pTexture;
    if (texture)
      m_RoundLabel.SetSprite(i, texture->m_pTexture);
  }

  // The two sounds do not count towards m_bLoaded; PlaySound ignores a null one, so the mode also
  // runs without them.
  m_pRoundSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "round");
  m_pWhooshSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "whoosh");
  m_Fader.SetColor(255, 255, 255);
  m_Fader.SetDuration(0.5f);

  m_bLoaded = lists && ground && gui && robot && luna && labels && m_pScreenCapture && m_pFont && m_pPause &&
              m_pFlightPause && m_pRewardPanel && m_pSparkles;
  EndLoad();
  return m_bLoaded;
}

void CHitIt::Unload() {
  // Tests whether a load was begun, not m_bLoaded, so a load that failed halfway is released too.
  if (!IsLoadBegun())
    return;
  m_GUI.Unload();
  m_Robot.Unload();
  m_Luna.Unload();
  m_Ground.Unload();
  if (m_pFlightPause)
    m_pFlightPause->Unload();
  m_pFlightPause.reset();
  m_pFont.reset();
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  UnloadShared();
  m_RoundLabel.SetCount(0);
  m_pRoundSound = m_pWhooshSound = nullptr;
  g_DebugVarManager.Unload();
  CHintMessage::GetInstance()->ReleaseFont();
  m_bLoaded = false;
}

void CHitIt::LookFrom(const QVec3& position, const QVec3& target) {
  m_Camera.SetPosition(position);
  m_Camera.LookAt(target, kUp);
}

// Needs a successful Load, since the pause menus and the sparkles are used without a test.
// Everything an earlier visit may have changed is set again here, because the object can be
// activated more than once per load.
bool CHitIt::Activate() {
  m_FrameTime = CFrameTime{};
  GetActivationFlags()->Set();
  m_pPause->SetActive(false);
  m_pFlightPause->SetActive(false);

  m_Camera.SetActive(true);
  m_Camera.SetFov(45);
  m_Camera.SetNearFar(1, 50000);
  LookFrom(m_vGameCameraPos, m_vGameCameraLookAt);
  // The camera has just been placed without a wobble, so there is none to take off in the next
  // UpdateObjects.
  m_vLastWobble = QVec3(0, 0, 0);

  m_Ground.Activate();
  m_pSparkles->Reset(QVec3(1, 0, 0));

  m_Luna.Activate(&m_Camera, &m_Lights);
  m_Luna.SetPosition(m_Ground.GetMarkerPosition("LunaPos", "0"));
  m_Luna.SetRotation(m_Ground.GetMarkerMatrix("LunaPos", "0"));
  m_Robot.Activate(&m_Camera, &m_Lights);
  m_Robot.SetStartPosition(m_Ground.GetMarkerPosition("RobotPos", "0"));
  m_Robot.SetStartRotation(m_Ground.GetMarkerMatrix("RobotPos", "0"));
  m_Robot.SetMarkerDistance(95);
  m_Robot.SetAimPoint(m_Ground.GetMarkerPosition("RobotPos", "1"));
  m_Robot.SetMarkerPoint(m_Ground.GetMarkerPosition("RobotPos", "2"));

  m_GUI.SetMode(CHitItGUI::MODE_ROUND);
  m_GUI.SetVisible(true);
  m_iGoal = m_aiRoundGoal[0];
  m_iTotalDistance = 0;
  m_iRound = 0;
  m_iHitsLeft = 3;
  m_iMoney = 0;
  // A visit left in a later round or during a fade must not leave its drift or its
  // white screen to this one.
  SetRoundSteering();
  m_Fader.StartFadeIn();
  // A step longer than the whole fade completes it at once, leaving the screen clear from the
  // first frame.
  m_Fader.Step(m_Fader.GetDuration() + 0.1f);
  StartIntro();

  m_RoundLabel.SetStartSize(181, 37);
  m_RoundLabel.SetPopSize(348, 71);
  m_RoundLabel.SetSettleSize(308, 63);
  m_RoundLabel.SetEndSize(1357, 282);
  m_RoundLabel.SetPopFraction(0.45f);
  m_RoundLabel.SetSettleFraction(0.25f);

  m_iState = STATE_INTRO;
  m_bDistanceShown = false;
  // m_pfnState chooses the per-frame function, m_iState the phase inside UpdatePlaying. They
  // change separately: waiting for the start key swaps only the function and leaves the phase at
  // STATE_INTRO.
  m_pfnState = &CHitIt::UpdatePlaying;
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\sector1", 1);
  return true;
}

// The camera sweeps round the point between Luna and the robot, from the intro's
// start to the view of the game.
void CHitIt::StartIntro() {
  const QVec3 robot = m_Ground.GetMarkerPosition("RobotPos", "0");
  const QVec3 luna = m_Ground.GetMarkerPosition("LunaPos", "0");
  m_vGameCameraLookAt = (robot + luna) * 0.5f;
  // The camera looks 20 above the midpoint. UpdateState makes this raised point the look-at of the
  // game view when the sweep ends.
  m_vIntroTarget = m_vGameCameraLookAt + QVec3(0, 0, 20);
  LookFrom(m_vIntroStart, m_vIntroTarget);
  m_CameraScript.Stop();
  // Restart comes through here again, so the entry of the previous sweep has to go before a new
  // one is added.
  m_CameraScript.Clear(true);
  m_CameraScript.Add(new CCameraScriptEntrySpiral2(kIntroSeconds, m_vIntroStart, m_vGameCameraLookAt, m_vIntroTarget,
                                                   kIntroAngle, 1, false));
  m_CameraScript.Start();
}

void CHitIt::PlaySound(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

void CHitIt::ShowPressToStart() {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  m_pfnState = &CHitIt::UpdateWaitForStart;
}

// Only the hint, the ground and the sparkles advance here. Luna, the robot, the fader and the
// camera script stand still until the key is released, which shows the label of the current round
// and returns to UpdatePlaying.
void CHitIt::UpdateWaitForStart() {
  const float dt = AdvanceFrameTime(m_pPause.get());
  if (g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CHitIt::UpdatePlaying;
    m_RoundLabel.Show(m_iRound);
    PlaySound(m_pRoundSound);
    m_iState = STATE_ROUND_LABEL;
  }
  CHintMessage::GetInstance()->Update(dt);
  m_Ground.SetFrameTime(dt);
  m_Ground.Update();
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
}

void CHitIt::UpdatePlaying() {
  // The flight has a pause menu of its own; both the frame time and the menu update must use the
  // same one.
  CMiniGamePause* pause = m_iState == STATE_FLIGHT ? m_pFlightPause.get() : m_pPause.get();
  AdvanceFrameTime(pause);
  const bool button = g_pPad && g_pPad->IsDown(kPadButtonHeld);
  // A pad button that is down while the menu is open stays marked until it is let go, so
  // HandleInput does not take the press that served the menu as the start of a crouch.
  if (pause->IsActive() && button)
    m_bPadButtonHeld = true;
  if (!button)
    m_bPadButtonHeld = false;
  // A false result ends the frame here: no object moves and no phase changes.
  if (!UpdatePauseMenu(pause, m_iState != STATE_HISCORE && m_iState != STATE_REPLAY_FADE && m_iState != STATE_RESULT))
    return;
  // Objects move first, so UpdateState judges the swing, the flight and the fades by this frame's
  // values.
  UpdateObjects(m_FrameTime.dt);
  UpdateState();
}

void CHitIt::UpdateObjects(float dt) {
  m_Ground.SetFrameTime(dt);
  m_Ground.Update();
  m_Fader.Step(dt);
  m_RoundLabel.Update(dt);

  // The popup stands over the robot, in the 2D virtual screen.
  const QVec3 above = m_Robot.GetPosition() + QVec3(0, 0, 30);
  QVec3 projected;
  Vec3TransformCoord(&projected, &above, &m_Camera.GetViewProjection());
  // The projected -1..1 range maps to 256 units either side of 2048 across and 128 down, with y
  // flipped because the screen's y grows downwards: x = 0.5 gives 2176.
  m_DistancePopup.SetPosition(2048 + projected.x * 512 * 0.5f, 2048 - projected.y * 256 * 0.5f);
  m_DistancePopup.Update(dt);

  m_Luna.Update(dt);
  m_Robot.Update(dt);
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
  UpdateGUIValues();
  m_GUI.Update(dt);
  if (m_bDebug && m_bUpdateCamera)
    m_Camera.Update(dt);

  m_Wobble.Update(dt);
  // The previous offset comes off before the new one goes on, so the shake does not pile up: after
  // offsets of 2 and then 3 the camera is 3 away from its base, not 5.
  m_Camera.SetPosition(m_Camera.GetPosition() - m_vLastWobble + m_Wobble.m_vOutput);
  m_vLastWobble = m_Wobble.m_vOutput;
  m_CameraScript.Advance(dt);
  m_CameraScript.Apply(&m_Camera);

  m_pRewardPanel->Update(dt);
  m_End.Update(dt);
  CHintMessage::GetInstance()->Update(dt);
}

void CHitIt::UpdateGUIValues() {
  CHitItGUI::SValues& values = m_GUI.GetValues();
  float speed = m_Robot.GetSpeedFactor();
  // While landing, the displayed speed falls with the slide: a factor of 0.8 at a progress of 0.25
  // shows 0.6.
  if (m_Robot.GetState() == CHitItRobot::STATE_LANDING)
    speed *= 1 - m_Robot.GetSlideProgress();
  values.speedFactor = speed;
  values.distance = m_Robot.GetDistance();
  values.hundredths = m_Robot.GetHundredths();
  values.total = m_iTotalDistance;
  values.goal = m_iGoal;
  values.hitsLeft = m_iHitsLeft;
}

void CHitIt::UpdateState() {
  switch (m_iState) {
    case STATE_INTRO:
      if (m_CameraScript.IsFinished() && m_pfnState == &CHitIt::UpdatePlaying) {
        // Where the sweep ends becomes the game view, and ResetCamera returns to it after each
        // hit.
        m_vGameCameraPos = m_Camera.GetPosition();
        m_vGameCameraLookAt = m_vIntroTarget;
        ShowPressToStart();
      }
      break;
    case STATE_ROUND_LABEL:
      if (!m_RoundLabel.IsShowing())
        m_iState = STATE_READY;
      break;
    case STATE_READY:
      HandleInput();
      break;
    case STATE_SWING:
      HandleInput();
      if (m_Luna.GetState() == CHitItLuna::STATE_SWINGING && m_Luna.IsAtStrikeMoment())
        TryHit();
      // TryHit may just have switched to STATE_FLIGHT, so the phase is tested again. A missed
      // swing or a cancelled wind-up returns to ready once Luna is idle, without costing a hit.
      if (m_iState == STATE_SWING && m_Luna.GetState() == CHitItLuna::STATE_IDLE)
        m_iState = STATE_READY;
      break;
    case STATE_FLIGHT: {
      HandleInput();
      const bool landing = m_Robot.GetState() == CHitItRobot::STATE_LANDING;
      // The camera keeps the game view for the first 0.3 s of a flight, then follows the robot; a
      // landing before that switches at once.
      if (landing || m_Robot.GetFlightTime() > kFlightPanelAfter) {
        if (m_GUI.GetMode() == CHitItGUI::MODE_ROUND)
          m_GUI.SetMode(CHitItGUI::MODE_FLIGHT);
        FollowRobot();
      }
      if (landing) {
        m_GUI.StartFadeOut();
        // This runs on each landing frame, and the flag lets the popup start only once per hit.
        if (m_Robot.IsDistanceFinal() && !m_bDistanceShown) {
          char text[255];
          std::snprintf(text, sizeof text, "%d", m_Robot.GetDistance());
          m_DistancePopup.SetText(text);
          m_DistancePopup.Start();
          m_bDistanceShown = true;
        }
        const float left = m_Robot.GetLandingTimeLeft();
        // The cover starts when the remaining landing time fits into the fade: with a duration of
        // 0.5 s, 0.4 s left starts it and 0.6 s does not yet. The camera can then jump back behind
        // the white screen.
        if (left >= 0 && left <= m_Fader.GetDuration() && m_Fader.GetState() != CScreenFader::STATE_COVERING) {
          m_iState = STATE_HIT_END;
          m_Fader.StartFadeOut();
          m_bDistanceShown = false;
        }
      }
      break;
    }
    case STATE_HIT_END:
      if (m_Robot.GetState() == CHitItRobot::STATE_IDLE) {
        // ResetCamera sets STATE_READY, so it has to run before EndRound, which may choose the
        // round label or the result instead. In the other order the new phase would be lost.
        ResetCamera();
        m_iTotalDistance += m_Robot.GetDistance();
        m_Fader.StartFadeIn();
        if (m_iHitsLeft == 0)
          EndRound();
      }
      break;
    case STATE_HISCORE:
      HandleInput();
      break;
    case STATE_REPLAY_FADE:
      // The restart waits for full cover, so the jump back to the intro view is not seen.
      if (m_Fader.GetState() == CScreenFader::STATE_COVERED) {
        m_Fader.StartFadeIn();
        Restart();
      }
      break;
    case STATE_RESULT:
      HandleInput();
      break;
    default:
      break;
  }
}

void CHitIt::HandleInput() {
  if (m_iState == STATE_ROUND_LABEL)
    return;
  const int robot = m_Robot.GetState();
  // Holding the key crouches an idle robot and letting go makes it jump, even from a crouch that
  // is not yet complete. The end phases block only a new crouch, so one already begun can still be
  // released.
  const bool jump = g_KeysHitIt.Jump->IsDown();
  const bool over = m_iState == STATE_HIT_END || m_iState == STATE_HISCORE || m_iState == STATE_REPLAY_FADE ||
                    m_iState == STATE_RESULT;
  if (jump && robot == CHitItRobot::STATE_IDLE && !over && !m_bPadButtonHeld)
    m_Robot.StartCrouch();
  else if (!jump && (robot == CHitItRobot::STATE_CROUCHING || robot == CHitItRobot::STATE_CROUCHED))
    m_Robot.Jump();

  switch (m_iState) {
    case STATE_READY:
      if (g_KeysHitIt.Hit->IsPressed() && m_Luna.GetState() == CHitItLuna::STATE_IDLE) {
        m_Luna.BeginWindUp();
        m_iState = STATE_SWING;
      }
      break;
    case STATE_SWING:
      if (g_KeysHitIt.Hit->IsReleased()) {
        // Letting go before the bat is fully raised cancels the wind-up. The phase stays
        // STATE_SWING in both cases until UpdateState sees the outcome.
        if (m_Luna.GetState() == CHitItLuna::STATE_RAISED) {
          PlaySound(m_pWhooshSound);
          m_Luna.Swing();
        } else {
          m_Luna.CancelWindUp();
        }
      }
      break;
    case STATE_RESULT:
      if (ConfirmPressed()) {
        g_KeysMenu.Select->Lock();  // not a letter of the name entry too
        m_pRewardPanel->Finish();
        CHintMessage::GetInstance()->Hide();
        m_Luna.StopSparkles();
        // In a game from the main menu the money is the score and goes to the high score entry;
        // otherwise it is paid into Luna's inventory and the mode is left.
        if (m_bFromMainMenu) {
          m_pRewardPanel->m_bVisible = false;
          m_iState = STATE_HISCORE;
          m_End.EnterScore(m_iMoney);
        } else {
          CLunaData::GetInstance()->GetInventory()->AddMoney(m_iMoney);
          LeaveMode(NAME, 1);
        }
      }
      break;
    case STATE_HISCORE:
      // While a name is being typed the confirm key belongs to the entry. Locking it afterwards
      // keeps one press from being used twice.
      if (ConfirmPressed() && !m_End.IsEnteringName()) {
        g_KeysMenu.Select->Lock();
        if (m_End.Confirm() == CScorePlayEnd::OUTCOME_REPLAY) {
          m_iState = STATE_REPLAY_FADE;
          m_Fader.StartFadeOut();
        }
      }
      break;
    default:
      break;
  }
}

// Called on each frame of the strike moment, so the first frame with the robot both jumping and in
// the zone counts. The hit is used up here and not at the swing; the change to STATE_FLIGHT
// prevents a second launch.
void CHitIt::TryHit() {
  if (!m_Robot.IsInHitZone() || m_Robot.GetState() != CHitItRobot::STATE_JUMPING)
    return;
  m_Luna.ShowHitFlash();
  m_Robot.Launch();
  --m_iHitsLeft;
  m_iState = STATE_FLIGHT;
}

void CHitIt::FollowRobot() {
  if (m_iState != STATE_FLIGHT)
    return;
  const QVec3& follow = m_Robot.GetFollowPoint();
  QVec3 position = follow + m_vFollowOffset;
  // A low robot would pull the camera down with it: a computed height of 40 is raised to 60.
  position.z = std::fmax(position.z, kFollowMinHeight);
  LookFrom(position, follow + m_Robot.GetLookOffset());
}

void CHitIt::ResetCamera() {
  LookFrom(m_vGameCameraPos, m_vGameCameraLookAt);
  m_iState = STATE_READY;
  m_GUI.SetMode(CHitItGUI::MODE_ROUND);
}

void CHitIt::SetRoundSteering() { m_Robot.SetSteerFactor(RoundSteering(m_iRound)); }

void CHitIt::NextRound() {
  ++m_iRound;
  m_iHitsLeft = 3;
  m_RoundLabel.Show(m_iRound);
  PlaySound(m_pRoundSound);
  m_iState = STATE_ROUND_LABEL;
  SetRoundSteering();
  // The new goal starts from the distance actually reached, so a surplus gives no head start: with
  // 350 reached and 400 asked for the round, the goal is 750.
  if (m_iRound >= 0 && m_iRound < 3)
    m_iGoal = m_iTotalDistance + m_aiRoundGoal[m_iRound];
}

// The last hit of a round is in: the next round, or the money and the result.
void CHitIt::EndRound() {
  if (m_iTotalDistance >= m_iGoal && m_iRound < 2) {
    NextRound();
    return;
  }
  // A met goal in the first two rounds has already returned above, so this is true only after the
  // third round; a missed goal ends the game in any round.
  const bool cleared = m_iTotalDistance >= m_iGoal;
  // The money grows with the square of the distance: 500 gives 1000, or 1200 with the bonus below.
  // The product is formed in long long because an int would overflow from 46341 on.
  m_iMoney = static_cast<int>(static_cast<long long>(m_iTotalDistance) * m_iTotalDistance / 250);
  if (cleared)
    m_iMoney += 200;
  m_iState = STATE_RESULT;
  // The recorded result is the distance, whereas the high score entry in HandleInput takes the
  // money.
  CGameResults::GetInstance()->SetResult(NAME, m_iTotalDistance);
  m_pRewardPanel->SetAmount(m_iMoney);
  m_pRewardPanel->SetRating(cleared ? CRewardPanel::RATING_EXCELLENT : CRewardPanel::RATING_WELLDONE);
  m_pRewardPanel->Start();
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstocontinue"), false);
}

// Sets the counters as Activate does, but leaves the fader alone, since UpdateState has just
// started its fade in.
void CHitIt::Restart() {
  m_iGoal = m_aiRoundGoal[0];
  m_iTotalDistance = 0;
  m_iRound = 0;
  m_iHitsLeft = 3;
  m_iMoney = 0;
  SetRoundSteering();
  m_iState = STATE_INTRO;
  StartIntro();
  m_End.Reset();
  // HandleInput hides the panel on the way to the score entry; without this the next result would
  // appear without it.
  m_pRewardPanel->m_bVisible = true;
  m_bDistanceShown = false;
  m_bPadButtonHeld = false;
}

void CHitIt::Render() {
  m_Camera.MakeCurrent();
  m_Camera.Update();
  // Copied after the camera update, so the sparkles are drawn with the same view as the rest of
  // this frame.
  m_mViewProj = m_Camera.GetViewProjection();

  m_Ground.Render();
  m_Luna.Render();
  m_Robot.Render();
  m_pSparkles->Render(&m_mViewProj);
  // The capture sits between the 3D scene and the 2D layer: the glow takes in the models and
  // sparkles but leaves labels, hints and panels sharp.
  if (m_bShowMagicGlow) {
    m_pScreenCapture->Capture();
    m_pScreenCapture->DrawBlurred(m_byGlowAlpha, m_byGlowDarken);
  }

  ResetRenderStates();
  m_RoundLabel.Render();
  m_DistancePopup.Render();
  if (m_iState == STATE_RESULT)
    m_pRewardPanel->Render();
  CHintMessage::GetInstance()->Draw();
  if (m_bShowGUI)
    m_GUI.Render();
  m_End.Render();
  // The white cover lies over the game's own panels, but the debug text and the pause menus are
  // drawn after it and stay readable.
  m_Fader.Draw();
  RenderDebug();
  m_pPause->Render();
  m_pFlightPause->Render();
}

void CHitIt::RenderDebug() {
  if (!m_bDebug)
    return;
  CMyFont* font = m_pFont.get();
  // The distance popup uses this font too, so size, colour and alignment are set afresh before
  // printing.
  font->SetSize(12);
  font->ResetBatch();
  font->SetColor(128, 128, 128, 128);
  font->m_iAlignH = 0;
  font->m_fPenX = 1792;
  font->m_fPenY = 1920;
  font->Printf("%s", "Hit It minigame");
  QVec3 direction;
  m_Camera.GetDirection(&direction);
  const QVec3 eye = m_Camera.GetPosition();
  const QVec3 lookAt = eye + direction;
  const QVec3& acc = m_Robot.GetAcceleration();
  const QVec3& speed = m_Robot.GetVelocity();
  const struct {
    const char* label;
    int width;
    float value;
    float y;
  } lines[] = {{"cam x:", 8, eye.x, 2116},
               {"cam y:", 8, eye.y, 2136},
               {"cam z:", 8, eye.z, 2156},
               {"cam look at p x:", 8, lookAt.x, 2056},
               {"cam look at p y:", 8, lookAt.y, 2076},
               {"cam look at p z:", 8, lookAt.z, 2096},
               {"acc x:", 8, acc.x, 1976},
               {"acc y:", 8, acc.y, 1996},
               {"acc z:", 8, acc.z, 2016},
               {"speed x:", 8, speed.x, 1916},
               {"speed y:", 8, speed.y, 1936},
               {"speed z:", 8, speed.z, 1956},
               {"speed coef:", 7, m_Robot.GetSpeedFactor(), 1836}};
  font->m_iAlignH = 2;
  font->m_fPenX = 2294;
  for (const auto& line : lines) {
    char text[64];
    // The asterisk takes the minimum field width from the table: 12.5 at width 8 prints as 12.500
    // padded to eight characters, which keeps the column steady as values change.
    std::snprintf(text, sizeof text, "%s %*.3f", line.label, line.width, static_cast<double>(line.value));
    font->m_fPenY = line.y;
    font->Printf("%s", text);
  }
  for (float y : {2036.0f, 1896.0f, 1856.0f}) {
    font->m_fPenY = y;
    font->Printf("%s", "-----------------------");
  }
  font->Render(false);
}
