// Tests over the whole sample game: the suite takes its own copy of the game the
// test program wrote once (SampleGameCopy.h), and each test starts the engine there
// with the managers a game run makes, the keys and phrases read and a game logic.
// For the game test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogManager.h"
#include "dialog/CStatetment.h"
#include "dialog/CLunaData.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/MainWindowProc.h"
#include "game/CMiniGameManager.h"
#include "tools/samplegame/SampleLunaHome.h"
#include "game/CSubMenuSaveLoad.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/xml.h"
#include "support/EngineSession.h"
#include "support/Rasterizing.h"
#include "support/SampleGameCopy.h"
#include "support/SampleGameServices.h"
#include "support/TempDir.h"
#include "world/lunahome.h"
#include "world/plasmaball.h"

// A whole file's bytes in one read (empty when it cannot be read): the tests keep
// the save and the settings of every test this way, and a file read a character at
// a time cost a few per cent of the game tests' time.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes;
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0)
    return bytes;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size))
    bytes.clear();
  return bytes;
}

class CSampleGameTest : public testing::Test {
 protected:
  // Each suite gets the sample game as written, in the process's one folder for it.
  static void SetUpTestSuite() {
    s_pDir = RestoredSampleGame();
    s_bBuilt = s_pDir != nullptr;
  }
  static void TearDownTestSuite() { s_pDir = nullptr; }
  void SetUp() override {
    ASSERT_TRUE(s_bBuilt);
    // Frames no check reads cost no pixels: DrawnFrame, and a test that reads the
    // frames its run draws, switch rasterizing on (Rasterizing.h).
    Plat_SetRasterizing(false);
    m_cwd = std::make_unique<CScopedWorkingDir>(s_pDir->Path());
    m_session = std::make_unique<CEngineSession>();
    m_services = std::make_unique<CSampleGameServices>();
    // A test that saves writes the suite's save file: the next test finds the sample's.
    m_savedGames = ReadWholeFile(s_pDir->File("Halvereen.sav"));
    // So does a test that changes the settings (a player's screen keeps the wide setting).
    m_savedSettings = ReadWholeFile(s_pDir->File("GameConfig.ini"));
  }
  void TearDown() override {
    std::ofstream(s_pDir->File("Halvereen.sav"), std::ios::binary | std::ios::trunc) << m_savedGames;
    std::ofstream(s_pDir->File("GameConfig.ini"), std::ios::binary | std::ios::trunc) << m_savedSettings;
    m_services.reset();
    Plat_ClearKeyboardState();
    m_session.reset();
    m_cwd.reset();
    CGameData::GetInstance()->ResetSaveFile();
    CGameData::GetInstance()->GetLiveSlot().Reset();
    // A loaded game filled Luna's skills and inventory, and a new game turned the
    // plasma balls off: the next test starts anew.
    *CLunaData::GetInstance() = CLunaData();
    GetPlasmaBallStates()->Reset();
    // A test that ends while a conversation waits for its mini-game leaves the
    // conversation's place behind.
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    // A hint shown until hidden (a trigger dummy's, the race's start) outlives the
    // mode that showed it; in the game the pause hides it on the way out.
    CHintMessage::GetInstance()->Hide();
    // A run that moved the mouse left the pointer where the next test's screens
    // would draw it over what they check.
    g_MousePos = PLAT_POINT{};
    Plat_SetRasterizing(true);
  }

  // The current mode drawn once more, without an update (or `draw` alone), over a
  // black frame whose depth is cleared to `depth`, and read back: 800 x 600 pixels
  // 0xAARRGGBB, top row first; empty when no frame could be drawn.
  static std::vector<uint32_t> DrawnFrame(const std::function<void()>& draw = {}, float depth = 0.0f) {
    std::vector<uint32_t> pixels;
    CRasterizing rasterizing;
    if (!Ostrel_FrameStart())
      return pixels;
    ResetRenderStates();
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, depth, 0);
    if (draw)
      draw();
    else
      g_pGameLogic->GetMiniGameManager()->Render();
    unsigned width = 0, height = 0;
    if (g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height) != PLAT_OK || width != 800 || height != 600)
      pixels.clear();
    Ostrel_FrameFinish();
    return pixels;
  }

  static inline const CTempDir* s_pDir = nullptr;
  static inline bool s_bBuilt = false;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::unique_ptr<CEngineSession> m_session;
  std::unique_ptr<CSampleGameServices> m_services;
  std::string m_savedGames, m_savedSettings;
};

// The sample game with the game's modes registered, entered through the mode manager.
class CSampleModesTest : public CSampleGameTest {
 protected:
  void SetUp() override {
    CSampleGameTest::SetUp();
    if (HasFatalFailure())
      return;
    g_pShaderManager->SetFolderInKey(true);
    Manager()->RegisterModes();
  }
  static CMiniGameManager* Manager() { return g_pGameLogic->GetMiniGameManager(); }
  static CSaveSlot& Live() { return CGameData::GetInstance()->GetLiveSlot(); }
  // A slide-show player that shows nothing: a mode's first entry goes straight on.
  static void NoSlideShow(const char*, const char*, const char*) {}
  // Saved game `slot` of the sample save file made the live game; false when the
  // save file does not load.
  static bool LoadSaveSlot(int slot) {
    CGameData* data = CGameData::GetInstance();
    if (data->Load(false) != 0)
      return false;
    data->LoadSlotIntoLive(slot);
    data->RestoreState();
    return true;
  }
  // One whole game frame with these keys down: input, the current mode's update and
  // drawing, the switch under way.
  // On a test clock (CTestClock) each frame moves the game 1/60 s on, whatever the
  // machine's speed.
  static void Hold(const std::vector<int>& down) {
    Plat_ClearKeyboardState();
    for (int key : down)
      if (key)
        Plat_SetKeyState(key, true);
    if (Ostrel_IsClockStepped())
      Ostrel_StepClock(1.0 / 60.0);
    g_pGameLogic->Frame();
  }
  // A frame with the keys, then one without, so that each is pressed once.
  static void GameFrame(std::initializer_list<int> down = {}) {
    Hold(down);
    if (down.size() != 0)
      Hold({});
  }
  // Game frames until the switch under way is over and its fade is back in; the
  // game clock moves on meanwhile, as the switch freezes the timer.
  static bool FinishSwitch() {
    for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i) {
      Plat_ClearKeyboardState();
      g_fGameTime = g_fGameTime + 0.02f;
      g_pGameLogic->Frame();
    }
    return !*g_pGameLogic->GetPendingMode() && Manager()->GetFader().IsDone();
  }
  // On the menu's page: Right until the item is selected, then Select; true once
  // the page has changed or a switch started.
  static bool Choose(CMainMenu* menu, const char* id) {
    const int page = menu->GetCurrentIndex();
    for (int i = 0; i < 10 && std::strcmp(menu->GetCurrent()->GetSelectedId(), id) != 0; ++i)
      GameFrame({PLAT_VK_RIGHT});
    if (std::strcmp(menu->GetCurrent()->GetSelectedId(), id) != 0)
      return false;
    GameFrame({PLAT_VK_RETURN});
    for (int i = 0; i < 50 && menu->GetCurrentIndex() == page && !*g_pGameLogic->GetPendingMode(); ++i)
      GameFrame();
    return menu->GetCurrentIndex() != page || *g_pGameLogic->GetPendingMode();
  }
  // The main menu entered, then a new game on its keys (the game page, "start",
  // "easy"): the mode the new game entered, null when none was.
  static CMiniGame* NewGameFromTheMainMenu() {
    if (!Manager()->LoadOrActivate("MainMenu", false) || !FinishSwitch())
      return nullptr;
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    if (!menu || !Choose(menu, "game") || !Choose(menu, "start") || !Choose(menu, "easy") || !FinishSwitch())
      return nullptr;
    return Manager()->GetCurrentMode();
  }
  // In a running game: the pause menu, its last choice, Yes; the main menu entered.
  static CMainMenu* PauseToMainMenu() {
    GameFrame({PLAT_VK_ESCAPE});
    GameFrame({PLAT_VK_UP});
    GameFrame({PLAT_VK_RETURN});
    GameFrame({PLAT_VK_LEFT});
    GameFrame({PLAT_VK_RETURN});
    if (std::strcmp(g_pGameLogic->GetPendingMode(), "MainMenu") != 0 || !FinishSwitch())
      return nullptr;
    return dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  }
  // On a save or load page: Up until the cloud of `slot` is selected (false when
  // none is); with slot -1, until an empty cloud is selected.
  static bool SelectSlot(CSubMenuSaveLoad* page, int slot) {
    auto wanted = [&] {
      CLoadItem* item = page->GetSelectedSlot();
      if (!item)
        return false;
      return slot < 0 ? CGameData::GetInstance()->GetSlotDescription(item->GetSlot()) == nullptr
                      : item->GetSlot() == slot;
    };
    for (int i = 0; i < CGameData::SLOT_COUNT && !wanted(); ++i)
      GameFrame({PLAT_VK_UP});
    return wanted();
  }
  // The main menu's game page (where the menu comes back to from a game), its load
  // page, the cloud of `slot` and Select: the saved mode entered; null when it was not.
  static CMiniGame* LoadFromTheLoadPage(CMainMenu* menu, int slot) {
    constexpr int kGamePage = 2;
    if ((menu->GetCurrentIndex() != kGamePage && !Choose(menu, "game")) || !Choose(menu, "load")) {
      ADD_FAILURE() << "no load page: page " << menu->GetCurrentIndex();
      return nullptr;
    }
    auto* page = dynamic_cast<CSubMenuLoad*>(menu->GetCurrent());
    if (!page || !SelectSlot(page, slot)) {
      ADD_FAILURE() << "slot " << slot << " not selected";
      return nullptr;
    }
    GameFrame({PLAT_VK_RETURN});
    if (!*g_pGameLogic->GetPendingMode() || !FinishSwitch()) {
      ADD_FAILURE() << "no switch: pending '" << g_pGameLogic->GetPendingMode() << "' page " << menu->GetCurrentIndex();
      return nullptr;
    }
    return Manager()->GetCurrentMode();
  }
  // In Luna's home: Select through the running conversation's lines and first answers, then the
  // frames of the fade until the home plays again.
  static void Answer(CLunaHome* home) {
    for (int i = 0; i < 200 && CDialogManager::GetInstance()->IsBusy(); ++i)
      GameFrame({PLAT_VK_RETURN});
    EXPECT_FALSE(CDialogManager::GetInstance()->IsBusy());
    for (int i = 0; i < 100 && home->GetState() != CLunaHome::STATE_PLAYING; ++i)
      GameFrame();
  }
  // The walking keys that take Luna toward the point: she moves relative to the line
  // from the camera to her, Left turning that line anticlockwise.
  static std::vector<int> StepToward(CLunaHome* home, const QVec3& target) {
    return StepToward(home->GetLunaPosition(), home->GetCamera().GetPosition(), target);
  }
  // The same for Luna at `luna` seen from a camera at `camera`.
  static std::vector<int> StepToward(const QVec3& luna, const QVec3& camera, const QVec3& target) {
    QVec3 ahead(luna.x - camera.x, luna.y - camera.y, 0), to(target.x - luna.x, target.y - luna.y, 0);
    Vec3Normalize(&ahead, &ahead);
    Vec3Normalize(&to, &to);
    const float forward = Vec3Dot(&to, &ahead), left = ahead.x * to.y - ahead.y * to.x;
    std::vector<int> keys;
    if (forward > 0.38f)
      keys.push_back(PLAT_VK_UP);
    else if (forward < -0.38f)
      keys.push_back(PLAT_VK_DOWN);
    if (left > 0.38f)
      keys.push_back(PLAT_VK_LEFT);
    else if (left < -0.38f)
      keys.push_back(PLAT_VK_RIGHT);
    return keys;
  }
  // Whether the hint line shows the save spot's hint.
  static bool SaveHintShown() {
    CHintMessage* hint = CHintMessage::GetInstance();
    return hint->IsVisible() && std::strcmp(hint->GetText(), "Select: save the game") == 0;
  }
  // In Luna's home: on the walking keys toward the save spot's stand (south-east of
  // the room) until its hint shows; `each` is called before every step. False when
  // the hint never showed.
  static bool WalkToTheHomesSaveSpot(CLunaHome* home, const std::function<void()>& each = {}) {
    const QVec3 spot(kSampleSaveSpotX, kSampleSaveSpotY, 0);
    for (int i = 0; i < 400 && !SaveHintShown(); ++i) {
      if (home->GetState() == CLunaHome::STATE_TALKING)
        Answer(home);
      if (each)
        each();
      Hold(StepToward(home, spot));
    }
    return SaveHintShown();
  }
  // In Luna's home: walked to the save spot and Select there: the save menu's page,
  // null when it did not open.
  static CSubMenuSave* OpenTheHomesSaveMenu(CLunaHome* home) {
    WalkToTheHomesSaveSpot(home);
    GameFrame();
    if (home->GetState() != CLunaHome::STATE_PLAYING || !SaveHintShown())
      return nullptr;
    GameFrame({PLAT_VK_RETURN});
    return home->GetState() == CLunaHome::STATE_SAVE_MENU ? home->GetSaveMenu()->GetPage() : nullptr;
  }
  // In Luna's home: the save menu opened at the save spot, the first empty cloud,
  // Select to save and again for the note's OK: the slot saved, -1 when the save
  // menu did not open or save.
  static int SaveAtTheHomesSaveSpot(CLunaHome* home) {
    CSubMenuSave* page = OpenTheHomesSaveMenu(home);
    if (!page || !SelectSlot(page, -1))
      return -1;
    const int slot = page->GetSelectedSlot()->GetSlot();
    GameFrame({PLAT_VK_RETURN});  // save
    GameFrame({PLAT_VK_RETURN});  // the saved box's OK
    for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_SAVE_MENU; ++i)
      GameFrame();
    if (home->GetState() != CLunaHome::STATE_PLAYING || !CGameData::GetInstance()->GetSlotDescription(slot))
      return -1;
    return slot;
  }
  // The manager's fade after a mode change run to its end (the game logic refuses
  // switches until then).
  static void FinishFade() {
    for (int i = 0; i < 1000 && !Manager()->GetFader().IsDone(); ++i)
      Manager()->GetFader().Step(0.04f);
  }
};
