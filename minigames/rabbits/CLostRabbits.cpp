// The lost-rabbits mode: loading, the start hint, play, the caged count, the end
// with its money, the hi-score screens and the replay.
#include "minigames/rabbits/CLostRabbits.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CSpaceFx.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "minigames/common/CRewardPanel.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"
#include "scene/screencapture.h"
#include "world/modelobj.h"
#include "world/path.h"

namespace {

// Runs a timed herding game from loading to payout. Activate, which needs Load first, resets the
// round and points m_pfnState at UpdateWaitForStart; releasing the select key switches it to
// UpdatePlaying. From then on m_iState leads the round: one frame of STATE_BEFORE, STATE_PLAY
// until CheckGameEnd finds an end, then STATE_RESULT. Confirming there either pays the money and
// leaves the mode or goes on to STATE_HISCORE, from which a replay fades out and calls Restart.
// UpdateScene refreshes the rabbits before UpdateState counts them, and UpdateResults handles the
// confirm key last.
const char kLostRabbitsFile[] = "LostRabbits";
constexpr float kLostRabbitsPi = 3.14159265f;
// Random start points are drawn within this distance of the world origin.
constexpr float kSceneRadius = 500;

float Distance(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Ignores height: (0, 0, 0) and (3, 4, 100) are 5 apart here but about 100 apart by Distance.
float FlatDistance(const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void ShowHint(const char* phrase) {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase(phrase), false);
}

}  // namespace

CLostRabbits::CLostRabbits() : CScoredMiniGame(NAME, RES_M, RES, PAUSE_FILE, HISCORE_TABLE, kLostRabbitsFile, 695) {}

// Within a destructor the call resolves to this class's Unload, and it runs while members such as
// m_GUI and m_Rabbits still exist.
CLostRabbits::~CLostRabbits() { Unload(); }

void CLostRabbits::InitActionButton() {
  OSTREL_FATAL_AT(kLostRabbitsFile, 139, "Action button inicialization not implemented");
}

// The radius is used as drawn, without the square root that would spread the points evenly over
// the disc, so they crowd towards the centre: with even draws, half of them fall within half the
// radius, which is a quarter of the area. The height is that of the centre.
QVec3 CLostRabbits::RandomPointAround(const QVec3& centre, float radius) {
  const float r = RandomFloatMax(radius);
  const float a = RandomFloatMax(2 * kLostRabbitsPi);
  return centre + QVec3(std::sin(a) * r, std::cos(a) * r, 0);
}

// ---------------------------------------------------------------- loading

bool CLostRabbits::Load() {
  Unload();
  // Results are collected in locals with no early return, so EndLoad is reached whichever part
  // fails; m_bLoaded is worked out from all of them at the end.
  m_bListLoaded = BeginLoad();
  m_Ground.SetCamera(&m_Camera, &m_Lights);
  const bool ground = m_Ground.Load();
  m_bRabbitListLoaded = g_pResManager->LoadList(RES_RABBIT);
  bool rabbits = m_bRabbitListLoaded && LoadRabbitSounds();
  // rabbit.Load() stands on the left of the &&, so all eight rabbits are loaded even after one of
  // them, or the sounds, failed. The other way round, the first failure would skip the rest.
  if (m_bRabbitListLoaded)
    for (CRabbit& rabbit : m_Rabbits)
      rabbits = rabbit.Load() && rabbits;
  const bool luna = m_Luna.Load();
  CHintMessage::GetInstance()->CreateFont();
  g_DebugVarManager.Load("Fonts\\hel.fnt", 12);
  // The manager is given the addresses of these members, so its Unload has to run before this
  // object is destroyed.
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  g_DebugVarManager.AddBool("m_bDebug", &m_bDebug);
  g_DebugVarManager.AddBool("m_bFreeCamera", &m_bFreeCamera);
  g_DebugVarManager.AddBool("m_bRenderPath", &m_bRenderPath);
  g_DebugVarManager.AddBool("m_bShowVerticalBlur", &m_bShowVerticalBlur);
  g_DebugVarManager.AddBool("m_bShowMagicGlow", &m_bShowMagicGlow);
  g_DebugVarManager.AddFloat("m_fLunaScareDistance", &m_fLunaScareDistance, 1, 0, 1000);
  g_DebugVarManager.AddInt("m_iSelectedRabbit", &m_iSelectedRabbit, 1, 0, RABBITS - 1);
  // A font that already exists is kept, so the owning raw pointer is not overwritten and its
  // object leaked.
  if (!m_pFont) {
    m_pFont = new CMyFont("Fonts\\hel.fnt");
    m_pFont->SetSize(12);
  }
  m_pPause = LoadPauseMenu();
  m_Lights.Set(QVec3(-15800, -39600, 33300), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
  CreateRewardPanel();
  const bool gui = m_GUI.Load();
  m_Fader.SetColor(255, 255, 255);
  m_Fader.SetDuration(0.5f);
  EndLoad();
  m_bLoaded = m_bListLoaded && ground && gui && rabbits && luna && m_pPause && m_pRewardPanel && m_pSparkles &&
              m_End.GetHiScoreScreen() && m_End.GetFinalScreen();
  return m_bLoaded;
}

// Returns at once when no load has succeeded and there is no screen capture, which lets Load and
// the destructor call it without asking. The rabbits and their sounds are released before the
// RES_RABBIT list they were loaded after.
void CLostRabbits::Unload() {
  if (!m_bLoaded && !m_pScreenCapture)
    return;
  m_GUI.Unload();
  for (CRabbit& rabbit : m_Rabbits)
    rabbit.Unload();
  ReleaseRabbitSounds();
  m_Luna.Unload();
  m_Ground.Unload();
  delete m_pFont;
  m_pFont = nullptr;
  if (g_pResManager && m_bRabbitListLoaded)
    g_pResManager->UnloadList(RES_RABBIT);
  UnloadShared();
  m_bRabbitListLoaded = m_bListLoaded = false;
  g_DebugVarManager.Unload();
  CHintMessage::GetInstance()->ReleaseFont();
  m_bLoaded = false;
}

bool CLostRabbits::Activate() {
  m_FrameTime = CFrameTime{};
  GetActivationFlags()->Set();
  if (m_pPause)
    m_pPause->SetActive(false);
  m_Camera.SetActive(true);
  m_Camera.SetFov(45);
  m_Camera.SetNearFar(1, 50000);
  m_Camera.SetPosition(m_vCameraPos);
  m_Camera.LookAt(m_vCameraLookAt, QVec3(0, 0, 1));
  m_Camera.Update();
  m_Ground.Activate();
  if (m_pSparkles)
    m_pSparkles->Reset(QVec3(1, 0, 0));
  // Luna is placed before Restart is called, because PlaceRabbits measures the start points from
  // her position.
  m_Luna.SetPosition(m_Ground.FindDummyPosition("LunaPos", "0"));
  m_Luna.SetMatrix(m_Ground.FindDummyMatrix("LunaPos", "0"));
  m_Luna.Activate(&m_Camera, &m_Lights);
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic(MUSIC, 1);
  CMouseDelta::GetInstance()->m_bPin = true;
  Restart();
  ShowHint("presstostart");
  // Restart leaves m_pfnState alone, so the wait for the key happens once per activation and a
  // replay goes straight into play.
  m_pfnState = &CLostRabbits::UpdateWaitForStart;
  return true;
}

// ---------------------------------------------------------------- a game

void CLostRabbits::Restart() {
  PlaceRabbits();
  m_fElapsed = 0;
  m_iState = STATE_BEFORE;
  m_Luna.SetPosition(m_Ground.FindDummyPosition("LunaPos", "0"));
  m_Luna.SetMatrix(m_Ground.FindDummyMatrix("LunaPos", "0"));
  // The end of a score game takes control away from Luna and disables the reward panel; a replay
  // needs both switched on again.
  m_Luna.SetControl(true);
  CLostRabbitsGUI::SValues& values = m_GUI.GetValues();
  values = {m_iRabbitCount, m_iCagedCount, m_fTimeLimit, m_fElapsed};
  m_GUI.ResetClock();
  m_GUI.StartClock();
  m_End.Reset();
  if (m_pRewardPanel)
    m_pRewardPanel->SetEnabled(true);
  m_Camera.SetPosition(m_vCameraPos);
  m_Camera.LookAt(m_vCameraLookAt, QVec3(0, 0, 1));
}

// Gives each rabbit a start point, the house, three safety points and a cage place of its own. The
// start is random if a fitting point turns up within PLACEMENT_TRIES, otherwise it is the scene's
// dummy with the rabbit's number.
void CLostRabbits::PlaceRabbits() {
  m_iSelectedRabbit = 0;
  CPathMesh* mesh = m_Luna.GetPathMesh();
  for (int i = 0; i < RABBITS; ++i) {
    CRabbit& rabbit = m_Rabbits[i];
    rabbit.Activate(&m_Camera, &m_Lights);
    rabbit.SetPathMesh(mesh);
    char value[16];
    std::snprintf(value, sizeof value, "%d", i);
    m_vHousePos = m_Ground.FindDummyPosition("RabbitHouse", "0");
    QVec3 point;
    bool found = false;
    // A point fits if the path mesh returns a non-negative result for it and it lies farther from
    // Luna than m_fLunaScareDistance and farther from the house than m_fHouseRadius, by default 50
    // and 60. Without a mesh no try succeeds.
    for (int tries = 0; tries < PLACEMENT_TRIES && !found; ++tries) {
      point = RandomPointAround(QVec3(0, 0, 0), kSceneRadius);
      float height = 0;
      // The house is a circle on the ground, as the rabbits test it: a point at
      // another height but inside it would start a rabbit in the house.
      found = mesh && mesh->GetHeight(point, &height) >= 0 &&
              Distance(point, m_Luna.GetPosition()) > m_fLunaScareDistance &&
              FlatDistance(point, m_vHousePos) > m_fHouseRadius;
    }
    if (!found)
      point = m_Ground.FindDummyPosition("RabbitStartPos", value);
    // Random points have z 0 and the height found in the loop is not kept, so it is looked up
    // again here, for a dummy's point as well. If the lookup fails, the point keeps its own z.
    float height = 0;
    if (mesh && mesh->GetHeight(point, &height) >= 0)
      point.z = height;
    rabbit.SetPosition(point);
    rabbit.SetScareDistance(m_fLunaScareDistance);
    rabbit.SetHouse(m_vHousePos, m_fHouseRadius);
    rabbit.SetSafetyPoint(0, m_Ground.FindDummyPosition("RabbitHouse", "1"));
    rabbit.SetSafetyPoint(1, m_Ground.FindDummyPosition("RabbitHouse", "2"));
    rabbit.SetSafetyPoint(2, m_Ground.FindDummyPosition("RabbitHouse", "3"));
    rabbit.SetCagePlace(m_Ground.FindDummyPosition("RabbitPos", value));
  }
}

void CLostRabbits::UpdateRabbits(float dt) {
  const QVec3 luna = m_Luna.GetPosition();
  // In the result and hi-score states Luna counts as being at the house wherever she stands;
  // otherwise caged rabbits could drift out behind the final screens.
  const bool atHouse = Distance(luna, m_vHousePos) <= m_fHouseRadius || m_iState == STATE_RESULT ||
                       m_iState == STATE_HISCORE;
  for (int i = 0; i < RABBITS; ++i) {
    CRabbit& rabbit = m_Rabbits[i];
    rabbit.SetSelected(i == m_iSelectedRabbit);
    rabbit.SetLunaPosition(luna);
    rabbit.SetLunaAtHouse(atHouse);
    // The other rabbits fill slots 0 to 6 without a gap: for rabbit 2, rabbits 0 and 1 take slots
    // 0 and 1, and rabbit 3 takes slot 2. Rabbits with a lower number have already moved in this
    // frame, the later ones have not.
    int other = 0;
    for (int j = 0; j < RABBITS; ++j)
      if (j != i)
        rabbit.SetOtherRabbitPosition(other++, m_Rabbits[j].GetPosition());
    rabbit.Update(dt);
  }
}

void CLostRabbits::CountCagedRabbits() {
  int caged = 0;
  for (const CRabbit& rabbit : m_Rabbits)
    caged += rabbit.IsCaged() ? 1 : 0;
  m_iCagedCount = caged;
  // The sound plays only when the count rises, once even if two rabbits enter in the same frame: 3
  // to 4 plays it, 4 to 3 does not. The starting value of -1 keeps the very first count silent.
  if (m_iKeptCount >= 0 && caged > m_iKeptCount)
    PlayEnterCageSound();
  m_iKeptCount = caged;
}

void CLostRabbits::CheckGameEnd() {
  // In debug mode a round does not end, neither by time nor by a full cage.
  if (m_bDebug)
    return;
  int money = 0;
  int rating = CRewardPanel::RATING_WELLDONE;
  // Time is tested first, so if the eighth rabbit is caged in the frame the clock runs out, the
  // player gets 8 * 75 = 600 and the lower rating. Elapsed time is cut to the limit so the clock
  // shows no overshoot.
  if (m_fElapsed >= m_fTimeLimit) {
    m_fElapsed = m_fTimeLimit;
    money = static_cast<int>(75.0f * static_cast<float>(m_iCagedCount));
  } else if (m_iCagedCount == m_iRabbitCount) {
    // The cast drops the fraction: all eight caged at 39.5 gives 59.5 * 25 + 600 = 2087.5, paid as
    // 2087.
    money = static_cast<int>((m_fTimeLimit - m_fElapsed) * 25 + 75.0f * static_cast<float>(m_iCagedCount));
    rating = CRewardPanel::RATING_EXCELLENT;
  } else {
    return;
  }
  // Leaving STATE_PLAY also stops UpdateState from calling this check again, so the reward is set
  // once per round.
  m_iState = STATE_RESULT;
  if (m_pRewardPanel) {
    m_pRewardPanel->SetAmount(money);
    m_pRewardPanel->SetRating(rating);
    m_pRewardPanel->Start();
  }
  ShowHint("presstocontinue");
  m_Luna.SetControl(false);
  m_GUI.StopClock();
}

// ---------------------------------------------------------------- frames

void CLostRabbits::Update() { (this->*m_pfnState)(); }

// The rabbits, Luna's idle motion and the sparkles run while the hint is up, but m_fElapsed does
// not advance. The switch to UpdatePlaying takes effect in the next frame; the rest of this one
// still runs as waiting.
void CLostRabbits::UpdateWaitForStart() {
  const float dt = AdvanceFrameTime(m_pPause.get());
  if (g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CLostRabbits::UpdatePlaying;
  }
  CHintMessage::GetInstance()->Update(dt);
  m_Ground.SetFrameTime(dt);
  m_Ground.Update();
  if (m_pSparkles) {
    QVec3 view;
    m_Camera.GetDirection(&view);
    m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
  }
  m_Luna.UpdateIdle(dt);
  UpdateRabbits(dt);
}

// The way out through the pause menu: no money is paid and no score is entered.
void CLostRabbits::Leave() {
  LeaveMode(NAME, 1);
  if (m_pRewardPanel)
    m_pRewardPanel->Finish();
  CHintMessage::GetInstance()->Hide();
  m_Luna.SetControl(false);
}

void CLostRabbits::UpdatePlaying() {
  const float dt = AdvanceFrameTime(m_pPause.get());
  CMouseDelta::GetInstance()->Update(dt);
  // The pause menu is polled only before and during play, so it can't be opened over the result or
  // hi-score screens. A nonzero result means the player leaves.
  if (m_pPause && (m_iState == STATE_BEFORE || m_iState == STATE_PLAY) && m_pPause->Update() != 0) {
    Leave();
    return;
  }
  if (m_pPause && m_pPause->IsActive())
    return;
  UpdateScene(dt);
  UpdateState(dt);
  UpdateResults();
}

void CLostRabbits::UpdateScene(float dt) {
  m_Ground.SetFrameTime(dt);
  m_Ground.Update();
  if (m_bDebug && m_bFreeCamera) {
    m_Camera.Update(dt);
    m_Camera.UpdateMouseLook();
  }
  if (m_pRewardPanel)
    m_pRewardPanel->Update(dt);
  m_End.Update(dt);
  m_Fader.Step(dt);
  CHintMessage::GetInstance()->Update(dt);
  m_Luna.Update(dt);
  UpdateRabbits(dt);
  if (m_pSparkles) {
    QVec3 view;
    m_Camera.GetDirection(&view);
    m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
  }
  // Copied before UpdateState runs, so the display shows the clock and the caged count as the
  // previous frame left them.
  m_GUI.GetValues() = {m_iRabbitCount, m_iCagedCount, m_fTimeLimit, m_fElapsed};
  m_GUI.Update(dt);
}

void CLostRabbits::UpdateState(float dt) {
  switch (m_iState) {
    case STATE_BEFORE:
      m_iState = STATE_PLAY;
      break;
    case STATE_PLAY:
      // Turns real seconds into clock seconds: the limit of 99 lasts 99 * 2.6 = 257.4 real
      // seconds.
      m_fElapsed += dt / TIME_SCALE;
      CountCagedRabbits();
      CheckGameEnd();
      break;
    case STATE_REPLAY_FADE:
      // The restart waits until the fader covers the picture, so the jump of Luna and the rabbits
      // to new places is not seen.
      if (m_Fader.GetState() == CScreenFader::STATE_COVERED) {
        m_Fader.StartFadeIn();
        Restart();
      }
      break;
    default:
      break;
  }
}

void CLostRabbits::UpdateResults() {
  const bool confirm = g_KeysMenu.Select->IsPressed();
  if (m_iState == STATE_RESULT && confirm) {
    g_KeysMenu.Select->Lock();  // not a letter of the name entry too
    if (m_pRewardPanel)
      m_pRewardPanel->Finish();
    CHintMessage::GetInstance()->Hide();
    m_Luna.SetControl(false);
    // The amount is read back from the panel, where CheckGameEnd put it; without a panel it counts
    // as 0.
    const int money = m_pRewardPanel ? m_pRewardPanel->GetAmount() : 0;
    if (m_bFromMainMenu) {
      if (m_pRewardPanel)
        m_pRewardPanel->SetEnabled(false);
      m_iState = STATE_HISCORE;
      m_End.EnterScore(money);
    } else {
      CLunaData::GetInstance()->GetInventory()->AddMoney(money);
      LeaveMode(NAME, 1);
    }
    return;
  }
  // Ignored while a name is being typed, since the confirm key may belong to the entry.
  if (m_iState == STATE_HISCORE && (confirm || CKeyboard::IsPressed(1)) && !m_End.IsEnteringName()) {
    g_KeysMenu.Select->Lock();
    // Only a replay changes the state here. After another outcome the game stays in STATE_HISCORE,
    // and the next key press calls Confirm again.
    switch (m_End.Confirm()) {
      case CScorePlayEnd::OUTCOME_REPLAY:
        m_iState = STATE_REPLAY_FADE;
        m_Fader.StartFadeOut();
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- drawing

void CLostRabbits::Render() {
  m_Camera.Update();
  m_Camera.MakeCurrent();
  m_Ground.Render();
  m_Luna.Render();
  // The rabbits are lit from the camera.
  const QVec3 first = m_Lights.m_vFirstPosition, second = m_Lights.m_vSecondPosition;
  // Both lights move to the camera for the rabbits alone. Other objects were given the address of
  // m_Lights, so without the restore after the loop they would see the moved lights too.
  m_Lights.SetPositions(m_Camera.GetPosition());
  for (CRabbit& rabbit : m_Rabbits)
    rabbit.Render(m_pFont);
  m_Lights.m_vFirstPosition = first;
  m_Lights.m_vSecondPosition = second;
  m_Ground.RenderFence();
  m_Ground.RenderGrate();
  if (m_pSparkles)
    m_pSparkles->Render(&m_Camera.GetViewProjection());
  // The capture takes what has been drawn so far, so the reward panel, the GUI and the hints drawn
  // below stay out of the glow.
  if (m_bShowMagicGlow && m_pScreenCapture) {
    m_pScreenCapture->Capture();
    m_pScreenCapture->DrawBlurred(m_byGlowAlpha, m_byGlowDarken);
  }
  if (m_iState == STATE_RESULT && m_pRewardPanel)
    m_pRewardPanel->Render();
  if (m_bShowGUI) {
    m_GUI.Render();
    m_Luna.RenderGauge();
    CHintMessage::GetInstance()->Draw();
    m_End.Render();
  }
  // Drawn over the scene and the GUI so that a fade hides both; the debug path and the pause menu
  // come later and stay visible on top.
  m_Fader.Draw();
  if (m_bRenderPath)
    m_Luna.RenderPath();
  if (m_pPause)
    m_pPause->Render();
}
