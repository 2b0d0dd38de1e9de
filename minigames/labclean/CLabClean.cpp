/*
 * Runs the lab cleaning game as a mode with five levels, played either as a score run from the
 * main menu or from the story, where the level is kept in the save slot. Load builds the objects
 * and must come before Activate, which arms the first phase. Each frame's update is the one
 * m_pfnState points to: normal play, or the wait for the start key. Normal play steps through
 * setup, play, won or lost, and next level; the phases share one countdown, one black fade and one
 * camera script, and Render draws the result.
 */
#include "minigames/labclean/CLabClean.h"

#include <strings.h>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CSpaceFx.h"
#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "game/FullScreenRect.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "minigames/labclean/CLabCleanLuna.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"

namespace {

const char kLabCleanFile[] = "labclean";
const char kMemoryList[] = "LabClean\\Config\\res_m.xml";
const char kList[] = "LabClean\\Config\\res.xml";
const char kPauseFile[] = "LabClean\\Config\\pause.xml";
const QVec3 kUp(0, 0, 1);
const QVec3 kLevelLoadEye(-12.057f, -812.616f, 529.587f);
constexpr int kMouseLeft = 1;

CSaveSlot& Live() { return CGameData::GetInstance()->GetLiveSlot(); }

// A saved level outside 1..5 (a damaged save) plays the nearest one.
int ClampLevel(int level) { return level < 1 ? 1 : level > CLabClean::LEVELS ? CLabClean::LEVELS : level; }

bool ConfirmPressed() { return g_KeysMenu.Select->IsPressed() || CKeyboard::IsPressed(kMouseLeft); }

}  // namespace

const int CLabClean::kBaseBonus[LEVELS] = {400, 500, 600, 700, 800};
const QVec3 CLabClean::kLevelEye[LEVELS] = {{9.3f, -413.6f, 187.2f},
                                            {-11.1f, -517.9f, 271.8f},
                                            {-12.2f, -454.2f, 260.8f},
                                            {5.1f, -428.5f, 267.6f},
                                            {14.3f, -473.6f, 262.2f}};
// Each target lies about one unit from its eye, so a pair stands for a viewing direction. Adding
// the same shift to both moves the camera without turning it.
const QVec3 CLabClean::kLevelTarget[LEVELS] = {{9.299f, -412.699f, 186.789f},
                                               {-11.088f, -516.896f, 271.419f},
                                               {-12.197f, -453.243f, 260.36f},
                                               {5.099f, -427.638f, 267.146f},
                                               {14.301f, -472.677f, 261.724f}};

// The targets are an eye plus a direction. The intro view looks almost straight down, the overview
// forward and down.
CLabClean::CLabClean()
    : m_vIntroEye(-4.4f, -118.9f, 539.8f),
      m_vIntroTarget(QVec3(-4.4f, -118.9f, 539.8f) + QVec3(0, 0.09f, -1.0f)),
      m_vOverviewEye(19.2f, -644.1f, 393.4f),
      m_vOverviewTarget(QVec3(19.2f, -644.1f, 393.4f) + QVec3(-0.02f, 0.88f, -0.48f)) {
  MatrixIdentity(&m_mViewProj);
  m_Camera.SetActive(false);
}

CLabClean::~CLabClean() { Unload(); }

void CLabClean::InitActionButton() {
  OSTREL_FATAL_AT(kLabCleanFile, 148, "Action button inicialization not implemented");
}

bool CLabClean::Load() {
  // Decided once per load. It selects the end screens, where the level number comes from, and
  // whether running out of time loses the level.
  m_bFromMainMenu = g_pGameLogic && strcasecmp(g_pGameLogic->GetReturnMode(), "MainMenu") == 0;
  m_pScreenCapture = new CScreenCapture;
  auto* screen = new CQWLoadScreen(NAME, true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();

  g_pResManager->LoadList(kMemoryList);
  m_bLoaded = g_pResManager->LoadList(kList);
  // Every resource the level takes by name must be there before it is built.
  m_bLoaded = m_bLoaded && FindMissingLabResource().empty();

  // These are built even when a list has failed, so a failed Load still leaves objects for Unload
  // to free.
  m_pSounds = new CLabCleanSounds;
  m_pLevel = new CLabCleanLevel;
  m_pLuna = new CLabCleanLuna(m_pLevel, m_pSounds, this);
  m_bLoaded = m_bLoaded && m_pLuna->GetLunaModel() && m_pLuna->GetApparatusModel();
  m_GUI.Load(m_bFromMainMenu);
  if (m_bLoaded) {
    CHintMessage::GetInstance()->CreateFont();
    m_pFont = new CMyFont("Fonts\\hel.fnt");
    m_pFont->SetSize(12);
  }
  m_Lights.Set(QVec3(100, 100, 100), QVec3(35, 35, 35), QVec3(70, 70, 70));
  m_pLevel->SetCamera(&m_Camera);

  m_pPause = new CMiniGamePause;
  m_pPause->Load(kPauseFile, GetExitScreenName());
  m_pRewardPanel = new CRewardPanel;
  m_iLevel = ClampLevel(Live().GetInt(CSaveSlot::OFS_LABCLEAN_LEVEL));

  m_pSparkleFactory = new CSpaceParticleFactory;
  m_pSparkles = new CSpaceFx(*m_pSparkleFactory, 400, "magic2");

  // Only one of the two end screens exists, and GetFinalScreen returns the one that fits the way
  // the game was entered.
  if (m_bFromMainMenu)
    m_ScoreEnd.Create();
  else
    m_pStoryFinal = std::make_unique<CFinalScreen>("wonlimited");
  m_bTakeMoonsShown = false;
  EndLoadScreen();
  return m_bLoaded;
}

void CLabClean::Unload() {
  // A camera flight still under way when the mode goes owns its entries.
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  // A failed Load leaves m_bLoaded false but m_pLevel set, so both are tested. A second call ends
  // here.
  if (!m_bLoaded && !m_pLevel)
    return;
  delete m_pScreenCapture;
  m_pScreenCapture = nullptr;
  CHintMessage::GetInstance()->ReleaseFont();
  m_ScoreEnd.Destroy();
  m_pStoryFinal.reset();
  delete m_pSparkles;
  m_pSparkles = nullptr;
  delete m_pSparkleFactory;
  m_pSparkleFactory = nullptr;
  delete m_pRewardPanel;
  m_pRewardPanel = nullptr;
  m_GUI.Unload();
  if (m_pPause)
    m_pPause->Unload();
  delete m_pPause;
  m_pPause = nullptr;
  // Luna was given pointers to the level and the sounds, so she goes first.
  delete m_pLuna;
  m_pLuna = nullptr;
  delete m_pLevel;
  m_pLevel = nullptr;
  delete m_pSounds;
  m_pSounds = nullptr;
  delete m_pFont;
  m_pFont = nullptr;
  // The lists go after the objects that took resources from them.
  if (g_pResManager) {
    g_pResManager->UnloadList(kList);
    g_pResManager->UnloadList(kMemoryList);
  }
  m_bLoaded = false;
  // The debug table holds pointers to members of this object and must not outlive it.
  g_DebugVarManager.Unload();
}

bool CLabClean::Activate() {
  m_FrameTime = CFrameTime{};
  m_fFadeTime = 2;
  m_bReplayLevel = false;
  // The level is set up in the first update. The two seconds then run down during play: one fully
  // black, one fading in.
  m_fPhaseTimer = 2;
  m_iPhase = PHASE_SETUP;
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\lab", 1);
  GetActivationFlags()->Set();
  m_pPause->SetActive(false);
  m_bResultsShown = false;
  m_pSparkles->Reset(QVec3(1, 0, 0));
  if (CFinalScreen* final = GetFinalScreen())
    final->SetActive(false);
  m_pRewardPanel->m_bVisible = true;
  // A run for score starts at level 1, whatever level Load took from the save.
  if (m_bFromMainMenu)
    m_iLevel = 1;
  m_iTotal = 0;
  m_iBonus = kBaseBonus[ClampLevel(m_iLevel) - 1];
  m_pfnState = &CLabClean::UpdateGame;
  m_GUI.SetTimeLimit(m_fTimeLimit);
  m_GUI.StartClock();
  m_GUI.ResetClock();
  return true;
}

CFinalScreen* CLabClean::GetFinalScreen() const {
  return m_bFromMainMenu ? m_ScoreEnd.GetFinalScreen() : m_pStoryFinal.get();
}

// The bonus is the full base with 99 on the clock and half of it 120 later. On level 1 with 39
// left: 400 * 1200 / 1800 = 266. Time below 0 goes on lowering it.
int CLabClean::GetTimeBonus(int level, float timeLeft) {
  const float base = static_cast<float>(kBaseBonus[ClampLevel(level) - 1]);
  return static_cast<int>(base * 1200.0f / ((99.0f - timeLeft) * 10.0f + 1200.0f));
}

// In a score run m_iBonus joins m_iTotal only when the next level is prepared, so the sum here
// counts the current level once. In the story the pay depends on the number of cleaned tiles.
int CLabClean::GetMoney() const {
  if (m_bFromMainMenu)
    return m_iBonus + m_iTotal;
  return GetStoryMoney(m_pLevel ? m_pLevel->GetCleanedCount() : 0);
}

// ---- the frame

void CLabClean::UpdateGame() {
  const bool paused = m_pPause->IsActive();
  // A pause is a step of length 0: the code below still runs, but no timer moves.
  m_FrameTime.dt = paused ? 0.0f : GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  const float dt = m_FrameTime.dt;

  m_pRewardPanel->Update(dt);
  m_ScoreEnd.Update(dt);
  if (m_pStoryFinal && m_pStoryFinal->IsActive())
    m_pStoryFinal->Update(dt);

  if (!paused) {
    // The countdown stops once it has dropped below 0, and the phases take that as the sign that
    // their time is over.
    if (m_fPhaseTimer >= 0)
      m_fPhaseTimer -= dt;
    bool waiting = false;
    if (m_bCameraScriptRunning) {
      // A flight entry of duration 1 lasts 3 s.
      m_CameraScript.Advance(dt / 3);
      m_CameraScript.Apply(&m_Camera);
      if (m_CameraScript.IsFinished()) {
        m_CameraScript.Clear(true);
        m_CameraScript.Start();
        m_bCameraScriptRunning = false;
        // The result flight ends here as well, in the won or lost phase. Only the intro flight,
        // which ends during play, asks for the start key.
        if (m_iPhase == PHASE_PLAY) {
          ShowPressToStart();
          waiting = true;
        }
      }
    }
    switch (m_iPhase) {
      case PHASE_SETUP:
        SetupLevel();
        break;
      case PHASE_PLAY:
        UpdatePlay();
        break;
      case PHASE_LOST:
        UpdateLost();
        break;
      case PHASE_WON:
        UpdateWon();
        break;
      case PHASE_NEXT_LEVEL:
        UpdateNextLevel();
        break;
      default:
        break;
    }
    // In the frame the prompt appears Luna is not updated, so she cannot move before play starts.
    if (!waiting)
      m_pLuna->Update(m_FrameTime);
  }
  // The equipment goes on animating under the pause, with no time passing.
  m_pLevel->Update(m_FrameTime.time, dt);

  // The pause screen is served only during play, so the mode cannot be left through it while
  // results are up.
  if (m_iPhase == PHASE_PLAY && m_pPause->Update() == CMiniGamePause::RESULT_LEAVE)
    LeaveMode(NAME, 1);

  m_RenderCamera.SetPosition(m_Camera.GetPosition());
  m_RenderCamera.SetOrientation(m_Camera.GetOrientation());
  // Render draws the scene with this matrix, so it must be taken after the phases have moved the
  // camera.
  m_mViewProj = m_RenderCamera.GetViewProjection();

  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(dt, m_Camera.GetPosition(), view);

  // A frame that ends the level has already left PHASE_PLAY, so the bonus keeps the value of the
  // frame before.
  if (m_bFromMainMenu && m_iPhase == PHASE_PLAY)
    m_iBonus = GetTimeBonus(m_iLevel, GetTimeLeft());

  CLabCleanGUI::SValues& values = m_GUI.GetValues();
  values.timeLeft = GetTimeLeft();
  values.total = m_iTotal;
  values.bonus = m_iBonus;
  values.dirtyLeft = m_pLevel->GetDirtyCount();
  values.dirtyAll = m_iInitialDirty;
  m_GUI.Update(dt);
  CHintMessage::GetInstance()->Update(dt);
}

// Stands in for UpdateGame until the select key is released. Equipment, sparkles and the hint go
// on, but neither m_dTimeLeft nor Luna advances, so reading the prompt costs no time.
void CLabClean::UpdateWaitForStart() {
  m_FrameTime.dt = m_pPause->IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  const float dt = m_FrameTime.dt;
  if (g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CLabClean::UpdateGame;
    m_GUI.StartClock();
    m_pLuna->Activate();
  }
  CHintMessage::GetInstance()->Update(dt);
  m_pLevel->Update(m_FrameTime.time, dt);
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
}

void CLabClean::ShowPressToStart() {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  // Takes effect from the next frame; the UpdateGame in progress still runs to its end.
  m_pfnState = &CLabClean::UpdateWaitForStart;
}

void CLabClean::ShowTakeMoons() {
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("takemoons"), false);
  // Stops UpdateResults from showing the hint again each frame once the panel is done.
  m_bTakeMoonsShown = true;
}

void CLabClean::RegisterDebugVars() {
  // Each level load registers afresh: the table and its font start empty.
  g_DebugVarManager.Unload();
  g_DebugVarManager.Load("Fonts\\hel.fnt", 10);
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  g_DebugVarManager.AddInt("level", &m_iLevel, 1, 1, LEVELS);
  g_DebugVarManager.AddBool("debug on", &m_bDebugOn);
}

// Turns a place on the board into a camera offset. Across, the offset runs from -m_fFollowRangeX
// at the left edge to +m_fFollowRangeX at the right; along the rows it runs from 0 to
// m_fFollowRangeY. With edges at -200 and 200, x 100 gives half the range. A board one cell wide
// or high gives 0 instead of dividing by 0.
QVec3 CLabClean::CameraShift(float x, float y) const {
  const float hw = (m_fBoardRight - m_fBoardLeft) / 2;
  const float dx = hw != 0 ? m_fFollowRangeX * ((x - m_fBoardLeft) - hw) / hw : 0.0f;
  const float rows = m_fBoardRowB - m_fBoardRowA;
  const float dy = rows != 0 ? m_fFollowRangeY * (y - m_fBoardRowA) / rows : 0.0f;
  return QVec3(dx, dy, 0);
}

// Only queues one leg; the caller starts the script. The script owns the entry, and Clear(true)
// disposes of it.
void CLabClean::StartFlight(const QVec3& eyeFrom, const QVec3& eyeTo, const QVec3& targetFrom,
                            const QVec3& targetTo) {
  m_CameraScript.Add(new CCameraScriptEntrySinSpeed(1, m_fFlightStartPhase, m_fFlightEndPhase, eyeFrom, eyeTo,
                                                    targetFrom, targetTo));
}

void CLabClean::SetupLevel() {
  // A replay keeps the layout and the level number. Luna is reset here only in the story, since a
  // score run has already reset her in ChooseAtEnd.
  if (m_bReplayLevel) {
    m_pLevel->ReplayLayout();
    if (!m_bFromMainMenu)
      m_pLuna->Reset();
  } else {
    RegisterDebugVars();
    if (!m_bFromMainMenu)
      m_iLevel = ClampLevel(Live().GetInt(CSaveSlot::OFS_LABCLEAN_LEVEL));
    m_pLevel->SetLevel(m_iLevel);
    m_Camera.SetPosition(kLevelLoadEye);
  }
  // The lights are placed from where the camera stands now, before the intro flight moves it.
  m_Lights.SetPositions(m_Camera.GetPosition());
  m_fFade = 1;
  m_iPhase = PHASE_PLAY;
  m_bResultsShown = false;
  if (CFinalScreen* final = GetFinalScreen())
    final->SetActive(false);

  // Start tile and board extents first: the flight ends over Luna's tile.
  m_pLevel->GetStartTile(&m_iStartX, &m_iStartY);
  m_iGridWidth = static_cast<int>(m_pLevel->GetWidth());
  m_iGridHeight = static_cast<int>(m_pLevel->GetHeight());
  m_pLuna->PlaceAt(static_cast<unsigned>(m_iStartX), static_cast<unsigned>(m_iStartY));
  const float c = m_pLevel->GetCellSize(), ox = m_pLevel->GetOriginX(), oy = m_pLevel->GetOriginY();
  // The extents run between the centres of the outer cells, not the board's edges. With cells of
  // 40, an origin of -200 and ten columns they are -180 and 180, the range of Luna's tile centres.
  m_fBoardLeft = ox + c / 2;
  m_fBoardRight = ox + c * static_cast<float>(m_iGridWidth) - c / 2;
  m_fBoardRowA = oy + c / 2;
  m_fBoardRowB = oy + c * static_cast<float>(m_iGridHeight) - c / 2;

  // The intro flight: from the door over the lab to the level's view of Luna.
  m_Camera.SetPosition(m_vIntroEye);
  m_Camera.LookAt(m_vIntroTarget, kUp);
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  m_CameraScript.Start();
  QVec3 target;
  m_Camera.GetTargetPoint(&target);
  float x = 0, y = 0;
  m_pLevel->GetTileCentre(static_cast<unsigned>(m_iStartX), static_cast<unsigned>(m_iStartY), &x, &y);
  const QVec3 shift = CameraShift(x, y);
  const int l = ClampLevel(m_iLevel) - 1;
  // Two legs of 3 s each. The second starts where the first ends and finishes on the view
  // FollowLuna computes for the start tile, so the camera does not jump when play begins.
  StartFlight(m_Camera.GetPosition(), m_vOverviewEye, target, m_vOverviewTarget);
  StartFlight(m_vOverviewEye, kLevelEye[l] + shift, m_vOverviewTarget, kLevelTarget[l] + shift);
  m_CameraScript.Start();

  m_dTimeLeft = m_fTimeLimit;
  m_bCameraScriptRunning = true;
  m_bHoldResults = false;
  // Counted after the layout is in place; the panel shows the remaining dirt against this number.
  m_iInitialDirty = m_pLevel->GetDirtyCount();
  m_GUI.SetTimeLimit(m_fTimeLimit);
  m_GUI.ResetClock();
}

void CLabClean::FollowLuna() {
  const QVec3 luna = m_pLuna->GetPosition();
  const QVec3 shift = CameraShift(luna.x, luna.y);
  const int l = ClampLevel(m_iLevel) - 1;
  m_Camera.SetPosition(kLevelEye[l] + shift);
  m_Camera.LookAt(kLevelTarget[l] + shift, kUp);
}

void CLabClean::UpdatePlay() {
  // The intro flight is already running behind this fade-in.
  if (m_fPhaseTimer >= 0) {
    if (m_fPhaseTimer <= 1)
      m_fFade = m_fPhaseTimer;
    return;
  }
  // The fade-in ends clear. Its last step leaves the timer below 0 and the fade at
  // what was left of it, up to a frame's length: a black veil over the whole level
  // that grows as the frame rate falls.
  m_fFade = 0;
  // Nor while "presstostart" waits (from the frame the flight ends): the clock
  // starts with play.
  if (m_bCameraScriptRunning || IsWaitingForStart())
    return;
  m_pLuna->SetActive(true);
  if (m_pLevel->IsCleared()) {
    m_bReplayLevel = false;
    m_iPhase = PHASE_WON;
    // With a fade time of 2 this is 4 s. Between the levels of a score run that means 2 s of clear
    // view, then 2 s of fading to black in UpdateNextLevel.
    m_fPhaseTimer = m_fFadeTime + 2;
    m_pLuna->SetActive(false);
    m_pLuna->Win();
    m_GUI.StopClock();
  }
  if (m_pLevel->HasFallen()) {
    m_bReplayLevel = true;
    m_iPhase = PHASE_LOST;
    m_fPhaseTimer = m_fFadeTime + 2.5f;
    m_pLuna->SetActive(false);
    m_pLuna->Fail(false);
    m_pSounds->PlayPair(CLabCleanSounds::PAIR_ALARM);
    m_GUI.StopClock();
  }
  FollowLuna();
  // One unit on the clock lasts kClockSecond seconds of frame time.
  m_dTimeLeft -= static_cast<double>(m_FrameTime.dt) / kClockSecond;
  // Only the story loses on time. In a score run the clock goes on below 0 and merely lowers the
  // bonus.
  if (!m_bFromMainMenu && m_dTimeLeft <= 0) {
    m_dTimeLeft = 0;
    m_bReplayLevel = true;
    m_iPhase = PHASE_LOST;
    m_fPhaseTimer = m_fFadeTime + 2.5f;
    m_pLuna->SetActive(false);
    m_pLuna->Fail(true);
    m_pSounds->PlayPair(CLabCleanSounds::PAIR_ALARM);
  }
}

void CLabClean::UpdateLost() { UpdateResults(false); }

void CLabClean::UpdateWon() { UpdateResults(true); }

// Called each frame of the won and lost phases. The first call fills the panel and starts the
// flight, later ones move the screens on by one step per press, and once m_bHoldResults is cleared
// the picture fades out and the level is set up again.
void CLabClean::UpdateResults(bool won) {
  if (won && m_bFromMainMenu && m_iLevel < LEVELS) {
    ++m_iLevel;
    ResetResultScreens();
    // ResetResultScreens has just set the fade to full black, so it must be cleared after that
    // call or the won level would vanish at once.
    m_fFade = 0;
    m_iPhase = PHASE_NEXT_LEVEL;
    return;
  }
  if (!m_bResultsShown) {
    // A lost level pays nothing, from the world or in a run for score: its panel
    // says so under the "failed" stamp rather than count up moons that never reach
    // the wallet. (A run's score still goes into the table, below.)
    m_pRewardPanel->SetAmount(won ? GetMoney() : 0);
    m_pRewardPanel->SetRating(won ? CRewardPanel::RATING_EXCELLENT : CRewardPanel::RATING_FAILED);
    m_pRewardPanel->Start();
    if (m_bFromMainMenu)
      CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstocontinue"), false);
    // Guards the payment below: the money is added once, when the panel opens, and does not wait
    // for a key. SetupLevel clears the flag again.
    m_bResultsShown = true;
    if (won)
      CLunaData::GetInstance()->GetInventory()->AddMoney(m_pRewardPanel->GetAmount());
    // The result flight: four tenths of the way towards Luna.
    const QVec3 eye = m_Camera.GetPosition();
    QVec3 target;
    m_Camera.GetTargetPoint(&target);
    const QVec3 offset = (m_pLuna->GetPosition() - eye) * 0.4f;
    StartFlight(eye, eye + offset, target, target + offset);
    m_CameraScript.Start();
    m_bCameraScriptRunning = true;
    m_bHoldResults = true;
  } else if (m_bHoldResults && ConfirmPressed()) {
    // (Once the player has chosen to play the level again, the screens stay closed
    // through the fade.)
    g_KeysMenu.Select->Lock();  // not a letter of the name entry as well
    // In a score run the presses lead from the panel to the high score screen, then to the final
    // screen, and then take its choice. Presses during name entry change nothing here.
    if (m_bFromMainMenu) {
      CHiScoreScreen* scores = m_ScoreEnd.GetHiScoreScreen();
      if (!scores->IsActive()) {
        CHintMessage::GetInstance()->Hide();
        m_pRewardPanel->m_bVisible = false;
        // The run's score: the bonuses gathered, with a lost level's as it stood.
        m_ScoreEnd.EnterScore(won ? m_pRewardPanel->GetAmount() : GetMoney());
      } else if (!scores->IsEnteringName()) {
        if (!m_ScoreEnd.GetFinalScreen()->IsActive())
          m_ScoreEnd.StoreTableAndOpenFinal();
        else
          ChooseAtEnd(m_ScoreEnd.GetFinalScreen()->GetSelectedChoice(), won);
      }
    } else if (!m_pRewardPanel->IsDone()) {
      m_pRewardPanel->Finish();
      if (won)
        ShowTakeMoons();
      else
        m_pStoryFinal->SetActive(true);
    } else if (won) {
      CHintMessage::GetInstance()->Hide();
      m_bTakeMoonsShown = false;
      AdvanceAndLeave();
    } else {
      const int choice = m_pStoryFinal->GetSelectedChoice();
      m_pStoryFinal->SetActive(false);
      m_pRewardPanel->Finish();
      m_bHoldResults = false;
      // Choice 0 plays the level again through the fade below. Any other goes on to the next level
      // as a win does, but without pay.
      if (choice != 0)
        AdvanceAndLeave();
    }
  } else if (m_bHoldResults && !m_bFromMainMenu && m_pRewardPanel->IsDone()) {
    if (!won)
      m_pStoryFinal->SetActive(true);
    else if (!m_bTakeMoonsShown)
      ShowTakeMoons();
  }
  if (!m_bHoldResults) {
    // With a fade time of 2 and 1 s left, the fade is 0.5. A countdown that ran out while the
    // results were up goes straight to setup.
    if (m_fPhaseTimer <= m_fFadeTime)
      m_fFade = 1 - m_fPhaseTimer / m_fFadeTime;
    if (m_fPhaseTimer < 0) {
      m_iPhase = PHASE_SETUP;
      m_fPhaseTimer = 1;
    }
  }
}

void CLabClean::ChooseAtEnd(int choice, bool won) {
  if (choice < 0 || choice > 2)
    OSTREL_FATAL_AT(kLabCleanFile, won ? 779 : 585, "too many choices");
  if (m_ScoreEnd.Choose(choice) != CScorePlayEnd::OUTCOME_REPLAY)
    return;
  ResetResultScreens();
  if (won) {
    // A new run: level 1 set up at once; the total runs on from the last run.
    m_iLevel = 1;
    m_iBonus = kBaseBonus[0];
    m_iPhase = PHASE_SETUP;
    m_fPhaseTimer = 1;
  } else {
    // The phase stays lost. With the hold released, UpdateResults fades out and sets up the same
    // layout, because m_bReplayLevel is still set.
    m_pLuna->Reset();
  }
}

// After level 5 the number stays at 5 and the story variable is set instead. The level is saved
// before the mode is left.
void CLabClean::AdvanceAndLeave() {
  ++m_iLevel;
  if (m_iLevel > LEVELS) {
    m_iLevel = LEVELS;
    CDialogVars::GetInstance()->SetInt("LabClean.Finished", 1);
  }
  Live().SetInt(CSaveSlot::OFS_LABCLEAN_LEVEL, m_iLevel);
  LeaveMode(NAME, 1);
}

// Closes the screens and releases the hold. It leaves the picture black, so a caller that wants it
// visible must set m_fFade afterwards.
void CLabClean::ResetResultScreens() {
  if (GetFinalScreen())
    GetFinalScreen()->SetActive(false);
  m_ScoreEnd.Reset();
  m_pRewardPanel->Finish();
  m_pRewardPanel->m_bVisible = true;
  m_fFade = 1;
  m_bHoldResults = false;
}

void CLabClean::UpdateNextLevel() {
  if (m_fPhaseTimer <= m_fFadeTime)
    m_fFade = 1 - m_fPhaseTimer / m_fFadeTime;
  if (m_fPhaseTimer < 0) {
    m_fPhaseTimer = 1;
    // m_iLevel already names the next level, but m_iBonus is still that of the level just won, so
    // it must be added before it is replaced. Level 1 won with 266 gives a total of 266 and a new
    // bonus of 500.
    m_iTotal += m_iBonus;
    m_iPhase = PHASE_SETUP;
    m_iBonus = kBaseBonus[ClampLevel(m_iLevel) - 1];
    m_pLuna->Reset();
  }
}

// ---- drawing

void CLabClean::Render() {
  m_RenderCamera.Update();
  m_pLevel->Render(&m_mViewProj, &m_Lights);
  m_pLuna->Render(&m_mViewProj, &m_Lights);
  m_pSparkles->Render(&m_mViewProj);
  // Captured after the scene and before the screens, so the blur does not touch the panels and
  // text drawn later.
  m_pScreenCapture->Capture();
  m_pScreenCapture->DrawBlurred(5, 25);

  CFinalScreen* final = GetFinalScreen();
  if (final && final->IsActive())
    final->Render();
  if (m_bResultsShown)
    m_pRewardPanel->Render();
  if (CHiScoreScreen* scores = m_ScoreEnd.GetHiScoreScreen(); scores && scores->IsActive())
    scores->Render();
  if (m_iPhase == PHASE_LOST)
    m_FailTint.Render(m_FrameTime.dt);
  if (m_bShowGUI)
    m_GUI.Render();
  CHintMessage::GetInstance()->Draw();
  // The fade covers everything drawn so far; the debug table and the pause screen come after it
  // and stay readable.
  if (m_fFade > 0)
    RenderFade();
  if (g_DebugVarManager.IsVisible())
    g_DebugVarManager.Draw();
  m_pPause->Render();
}

// An alpha of 128 is full black, so a fade of 0.5 gives 64.
void CLabClean::RenderFade() {
  // At alpha 0 the blended rectangle would change no pixel.
  const int alpha = static_cast<int>(m_fFade * 128);
  if (alpha <= 0)
    return;
  SetBlendAlpha();
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1.0f, 0, 0, 0, alpha);
  g_Sprite2D.Draw();
}
