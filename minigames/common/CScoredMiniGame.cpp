// The shared life cycle of a scored mini-game: loading and unloading its common
// pieces, and the frame clock and pause menu at the top of each frame.
#include "minigames/common/CScoredMiniGame.h"

#include <cstring>

#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CSpaceFx.h"
#include "game/CGameLogic.h"
#include "game/CPauseScreen.h"
#include "game/CQWLoadScreen.h"
#include "minigames/common/CRewardPanel.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"

// Brackets a mini-game's own loading and frame code with the pieces such games have in common. A
// mode calls BeginLoad, makes its own objects, the pause menu and the reward panel, then calls
// EndLoad; UnloadShared takes everything down again in an order that frees users before what they
// use. In each frame AdvanceFrameTime supplies the delta and UpdatePauseMenu decides whether the
// game itself may go on.
CScoredMiniGame::CScoredMiniGame(const char* name, const char* resMList, const char* resList, const char* pauseFile,
                                 int hiScoreTable, const char* fatalFile, int fatalLine)
    : m_strName(name),
      m_End(this, name, hiScoreTable, "too many choices", fatalFile, fatalLine),
      m_strResMList(resMList),
      m_strResList(resList),
      m_strPauseFile(pauseFile) {}

CScoredMiniGame::~CScoredMiniGame() = default;

bool CScoredMiniGame::BeginLoad() {
  // Made first because IsLoadBegun takes this pointer as the sign that loading has started.
  m_pScreenCapture = std::make_unique<CScreenCapture>();
  auto* screen = new CQWLoadScreen(m_strName.c_str(), true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  m_bFromMainMenu = std::strcmp(g_pGameLogic->GetReturnMode(), "MainMenu") == 0;
  g_pResManager->LoadList(m_strResMList.c_str());
  return g_pResManager->LoadList(m_strResList.c_str());
}

std::unique_ptr<CMiniGamePause> CScoredMiniGame::LoadPauseMenu() const {
  auto pause = std::make_unique<CMiniGamePause>();
  pause->Load(m_strPauseFile.c_str(), GetExitScreenName());
  return pause;
}

void CScoredMiniGame::CreateRewardPanel() {
  m_pRewardPanel = std::make_unique<CRewardPanel>();
  m_pSparkleFactory = std::make_unique<CSpaceParticleFactory>();
  // The effect is given the factory by reference, so the factory is made before it and released
  // after it in UnloadShared.
  m_pSparkles = std::make_unique<CSpaceFx>(*m_pSparkleFactory, 400, "magic2");
}

void CScoredMiniGame::EndLoad() {
  m_End.Create();
  EndLoadScreen();
}

void CScoredMiniGame::UnloadShared() {
  m_End.Destroy();
  m_pSparkles.reset();
  m_pSparkleFactory.reset();
  m_pRewardPanel.reset();
  if (m_pPause)
    m_pPause->Unload();
  m_pPause.reset();
  m_pScreenCapture.reset();
  // The lists go last because the objects above hold pointers to their resources, such as the
  // reward panel's stamps. With the null tests, the whole method can also run when nothing was
  // loaded.
  if (g_pResManager) {
    g_pResManager->UnloadList(m_strResList.c_str());
    g_pResManager->UnloadList(m_strResMList.c_str());
  }
}

float CScoredMiniGame::AdvanceFrameTime(const CMiniGamePause* pause) {
  // A null pause menu counts as closed, so time runs on before a mode has one.
  m_FrameTime.dt = pause && pause->IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  return m_FrameTime.dt;
}

bool CScoredMiniGame::UpdatePauseMenu(CMiniGamePause* pause, bool menuAllowed) {
  // When the menu is not allowed its Update is skipped altogether. Unlike in AdvanceFrameTime,
  // `pause` must not be null here.
  if (menuAllowed && pause->Update() == CMiniGamePause::RESULT_LEAVE) {
    LeaveFromPause();
    return false;
  }
  // Read after the menu's Update, so the game is already held in the frame in which the menu
  // opens.
  return !pause->IsActive();
}

void CScoredMiniGame::LeaveFromPause() { LeaveMode(m_strName.c_str(), 1); }
