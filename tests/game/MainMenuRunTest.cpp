// The game as the player meets it: the sample game's language screen, the videos,
// then the main menu, driven by keys from a second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CExitScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CVideoPlayer.h"
#include "game/CSubMenuSaveLoad.h"
#include "game/GameMain.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"
#include "platform/win/PlatWindowInternal.h"
#include "scene/animatedobj.h"
#include "world/CWorld.h"
#include "world/lunahome.h"
#include "support/EngineSession.h"
#include "support/SampleGameCopy.h"
#include "support/TempDir.h"

namespace {

void WaitFrames(int frames) {
  const int start = g_iFrameCounter;
  for (int i = 0; i < 4000 && g_iFrameCounter - start < 2 * frames && !g_bQuit; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Holds the key down for a few frames, then lets it go for a few.
void Tap(int key) {
  Plat_SetKeyState(key, true);
  WaitFrames(3);
  Plat_SetKeyState(key, false);
  WaitFrames(3);
}

CMainMenu* WaitForMenu() {
  for (int i = 0; i < 6000 && !g_bQuit; ++i) {
    if (!g_pGameLogic || g_pGameLogic->GetMiniGameManager() == nullptr) {
      // A click confirms the language; Escape skips the videos.
      Plat_SetKeyState(PLAT_VK_LBUTTON, (i / 4) % 2 == 0);
      Plat_SetKeyState(PLAT_VK_ESCAPE, (i / 4) % 2 == 0);
    } else {
      Plat_SetKeyState(PLAT_VK_ESCAPE, false);
      Plat_SetKeyState(PLAT_VK_LBUTTON, false);
      CMiniGameManager* manager = g_pGameLogic->GetMiniGameManager();
      auto* menu = dynamic_cast<CMainMenu*>(manager->GetCurrentMode());
      if (menu && menu->IsLoaded())
        return menu;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Plat_SetKeyState(PLAT_VK_LBUTTON, false);
  Plat_SetKeyState(PLAT_VK_ESCAPE, false);
  fprintf(stderr, "DIAG logic=%p mode=%s frames=%d\n", (void*)g_pGameLogic,
          g_pGameLogic && g_pGameLogic->GetMiniGameManager() ? g_pGameLogic->GetMiniGameManager()->GetCurrentModeName() : "-", (int)g_iFrameCounter);
  return nullptr;
}

// The fade out, the world's load (common and sector part) and its activation,
// and a few frames of the world; null when it never came.
CWorld* WaitForWorld() {
  CWorld* world = nullptr;
  for (int i = 0; i < 12000 && !g_bQuit && !world; ++i) {
    CMiniGameManager* manager = g_pGameLogic ? g_pGameLogic->GetMiniGameManager() : nullptr;
    auto* current = manager ? dynamic_cast<CWorld*>(manager->GetCurrentMode()) : nullptr;
    if (current && current->IsLoaded())
      world = current;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  WaitFrames(10);
  return world;
}

// From the main menu: the game page ("game" is selected as the menu opens), the
// load page, slot 1.
CWorld* LoadFirstSlot() {
  WaitFrames(10);
  Tap(PLAT_VK_RETURN);
  Tap(PLAT_VK_RETURN);
  Tap(PLAT_VK_DOWN);
  Tap(PLAT_VK_LBUTTON);
  return WaitForWorld();
}

class MainMenuRun : public testing::Test {
 protected:
  // One sample game serves every run of the suite.
  static void SetUpTestSuite() {
    s_pDir = RestoredSampleGame();
    s_bBuilt = s_pDir != nullptr;
  }
  static void TearDownTestSuite() { s_pDir = nullptr; }
  void SetUp() override {
    ASSERT_TRUE(s_bBuilt);
    ResetEngineGlobals();
    g_bQuit = false;  // the player thread must not see the last run's end
    // The runs check the modes the keys reach and the exit, never a pixel: their
    // frames are not rasterized, which was nearly half of their processor time.
    Plat_SetRasterizing(false);
  }
  void TearDown() override {
    DestroyGamePads();
    ResetEngineGlobals();
    Plat_SetRasterizing(true);
  }
  static const CTempDir* s_pDir;
  static bool s_bBuilt;
};
const CTempDir* MainMenuRun::s_pDir = nullptr;
bool MainMenuRun::s_bBuilt = false;

// Plays the script and prints what it saw; returns the program's exit code.
int PlayMenuScript() {
  std::atomic<int> firstPage{-9}, gamePage{-9}, backPage{-9}, afterNo{-9};
  std::atomic<bool> gameFirst{false};
  std::atomic<bool> menuSeen{false};
  std::thread player([&] {
    CMainMenu* menu = WaitForMenu();
    if (!menu) {
      Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
      return;
    }
    menuSeen = true;
    WaitFrames(10);
    firstPage = menu->GetCurrentIndex();
    gameFirst = std::strcmp(menu->GetCurrent()->GetSelectedId(), "game") == 0;
    // "game" leftmost and selected as the menu opens; "exit" four to the right.
    Tap(PLAT_VK_RETURN);
    gamePage = menu->GetCurrentIndex();
    Tap(PLAT_VK_ESCAPE);
    backPage = menu->GetCurrentIndex();
    for (int i = 0; i < 4; ++i)
      Tap(PLAT_VK_RIGHT);
    Tap(PLAT_VK_RETURN);  // the question opens on No
    WaitFrames(5);
    Tap(PLAT_VK_RETURN);  // No
    WaitFrames(5);
    afterNo = menu->GetCurrentIndex();
    Tap(PLAT_VK_RETURN);  // exit again
    WaitFrames(5);
    Tap(PLAT_VK_LEFT);  // Yes, on the left
    Tap(PLAT_VK_RETURN);
  });
  const int code = WinMain(nullptr, nullptr, "", 1);
  player.join();
  std::fprintf(stderr, "code %d menu %d game first %d pages %d %d %d %d quit %d modal %d\n", code,
               menuSeen.load() ? 1 : 0, gameFirst.load() ? 1 : 0, firstPage.load(), gamePage.load(), backPage.load(),
               afterNo.load(), g_bQuit ? 1 : 0, g_pModalExitScreen ? 1 : 0);
  return code;
}

using MainMenuRunDeathTest = MainMenuRun;

// Language screen, menu ("game" selected), game page, Back, exit, No, exit, Yes: the program ends
// with exit code 0. It runs in a fresh process, so the engine state a whole game
// run leaves behind (timer, keys, window) cannot reach the tests after it.
TEST_F(MainMenuRunDeathTest, GamePageBackThenExitNoThenExitYes) {
  CScopedWorkingDir cwd(s_pDir->Path());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(PlayMenuScript()), testing::ExitedWithCode(0),
              "code 0 menu 1 game first 1 pages 0 2 0 0 quit 1 modal 0");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// Closing the window while the question is open ends the program cleanly. It
// runs in a fresh process: the language screen of a second run in one process
// does not start like the first.
TEST_F(MainMenuRunDeathTest, ClosingTheWindowDuringTheQuestion) {
  CScopedWorkingDir cwd(s_pDir->Path());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atomic<bool> menuSeen{false};
        std::thread player([&] {
          CMainMenu* menu = WaitForMenu();
          menuSeen = menu != nullptr;
          WaitFrames(5);
          for (int i = 0; i < 4; ++i)
            Tap(PLAT_VK_RIGHT);
          Tap(PLAT_VK_RETURN);  // "exit", rightmost: the question opens
          WaitFrames(10);
          Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
        });
        const int code = WinMain(nullptr, nullptr, "", 1);
        player.join();
        std::fprintf(stderr, "menu %d code %d quit %d\n", menuSeen.load() ? 1 : 0, code, g_bQuit ? 1 : 0);
        std::_Exit(code == 0 && menuSeen && g_bQuit ? 0 : 1);
      },
      testing::ExitedWithCode(0), "menu 1 code 0 quit 1");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// Main menu, game page, load page, slot 1: the mode the slot was saved in, the
// world, is entered and stands in the slot's sector. On the way, choosing "load"
// without a save file, and with a damaged one, keeps the game page; the damaged
// one is said on standard error with the name of the copy kept beside it.
TEST_F(MainMenuRunDeathTest, LoadPageEntersTheModeOfTheChosenSlot) {
  CScopedWorkingDir cwd(s_pDir->Path());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::thread player([] {
          namespace fs = std::filesystem;
          CMainMenu* menu = WaitForMenu();
          if (!menu) {
            Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
            return;
          }
          WaitFrames(10);
          Tap(PLAT_VK_RETURN);
          const int gamePage = menu->GetCurrentIndex();
          // "load" stands leftmost on the game page and is selected.
          std::ifstream in("Halvereen.sav", std::ios::binary);
          std::stringstream saved;
          saved << in.rdbuf();
          in.close();
          const std::string good = saved.str();
          fs::remove("Halvereen.sav");
          Tap(PLAT_VK_RETURN);
          const int withoutFile = menu->GetCurrentIndex();
          std::string damaged = good;
          damaged[100] = static_cast<char>(damaged[100] ^ 0x5A);
          std::ofstream("Halvereen.sav", std::ios::binary) << damaged;
          Tap(PLAT_VK_RETURN);
          const int withDamagedFile = menu->GetCurrentIndex();
          std::ofstream("Halvereen.sav", std::ios::binary) << good;
          Tap(PLAT_VK_RETURN);
          const int loadPage = menu->GetCurrentIndex();
          Tap(PLAT_VK_DOWN);
          auto* page = dynamic_cast<CSubMenuLoad*>(menu->GetCurrent());
          const int slot = page && page->GetSelectedSlot() ? page->GetSelectedSlot()->GetSlot() : -1;
          std::fprintf(stderr, "pages %d %d %d %d slot %d size %zu\n", gamePage, withoutFile, withDamagedFile,
                       loadPage, slot, good.size());
          Tap(PLAT_VK_LBUTTON);  // a click anywhere (the pointer rests on no cloud) loads slot 1
          CWorld* world = WaitForWorld();
          CMiniGameManager* manager = g_pGameLogic ? g_pGameLogic->GetMiniGameManager() : nullptr;
          std::fprintf(stderr, "world %d sector %d mode %s\n", world ? 1 : 0, world ? world->GetSectorBit() : 0,
                       manager ? manager->GetCurrentModeName() : "-");
          Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
        });
        WinMain(nullptr, nullptr, "", 1);
        player.join();
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "Halvereen\\.sav is damaged \\(its checksum does not agree\\): a copy of it is kept as "
      "Halvereen\\.sav\\.damaged[0-9]*;.*pages 2 2 2 4 slot 1 size 268648.*world 1 sector 1");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// How the player ends the game: the desktop's close button (SDL's close event of
// the window), Ctrl+C in the terminal, or SIGTERM from another program.
enum class EQuit { Close, Interrupt, Terminate };
struct SQuitCase {
  const char* name;
  const char* place;  // "language", "menu" or "world"
  EQuit how;
};
void PrintTo(const SQuitCase& c, std::ostream* os) { *os << c.name; }

void SendQuit(EQuit how) {
  if (how == EQuit::Interrupt || how == EQuit::Terminate) {
    ::kill(::getpid(), how == EQuit::Interrupt ? SIGINT : SIGTERM);
    return;
  }
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(g_Engine.hWnd);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = window ? SDL_GetWindowID(window->sdl) : 0;
  SDL_PushEvent(&close);
}

class QuitRunDeathTest : public MainMenuRun, public testing::WithParamInterface<SQuitCase> {};

// The player quits while the game runs in the case's place: the program leaves
// through its normal shut-down, exit code 0, and says nothing on standard error
// but what the test prints.
TEST_P(QuitRunDeathTest, LeavesCleanlyWithExitCodeZero) {
  CScopedWorkingDir cwd(s_pDir->Path());
  const SQuitCase c = GetParam();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The case is a quit from a terminal: a test run started as a background job
        // inherits Ctrl+C ignored, which the game keeps ignored, and would wait for ever.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        std::atomic<bool> reached{false};
        std::thread player([&] {
          const std::string place = c.place;
          if (place == "language") {
            // The language screen waits for a choice that never comes.
            while (g_iFrameCounter < 100 && !g_bQuit)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            reached = !g_pGameLogic && !g_bQuit;
          } else {
            CMainMenu* menu = WaitForMenu();
            reached = menu != nullptr && (place == "menu" || LoadFirstSlot() != nullptr);
          }
          SendQuit(c.how);
        });
        const int code = WinMain(nullptr, nullptr, "", 1);
        player.join();
        std::fprintf(stderr, "reached %d quit %d\n", reached.load() ? 1 : 0, g_bQuit ? 1 : 0);
        std::exit(code);
      },
      testing::ExitedWithCode(0), "^reached 1 quit 1\n$");
  GTEST_FLAG_SET(death_test_style, "fast");
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitRunDeathTest,
    testing::Values(SQuitCase{"TerminateOnTheLanguageScreen", "language", EQuit::Terminate},
                    SQuitCase{"InterruptInTheMainMenu", "menu", EQuit::Interrupt},
                    SQuitCase{"CloseInTheWorld", "world", EQuit::Close},
                    SQuitCase{"InterruptInTheWorld", "world", EQuit::Interrupt},
                    SQuitCase{"TerminateInTheWorld", "world", EQuit::Terminate}),
    [](const testing::TestParamInfo<SQuitCase>& info) { return std::string(info.param.name); });
// The current mode as a T once it is loaded; null after `seconds` without it.
template <class T>
T* WaitForMode(double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 100) && !g_bQuit; ++i) {
    CMiniGameManager* manager = g_pGameLogic ? g_pGameLogic->GetMiniGameManager() : nullptr;
    auto* mode = manager ? dynamic_cast<T*>(manager->GetCurrentMode()) : nullptr;
    if (mode && mode->IsLoaded() && manager->GetFader().IsDone())
      return mode;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

std::atomic<int> g_videoStarts{0};
void CountVideoStarts(const CVideoPlayer& player) {
  if (player.GetFramesShown() == 1)
    ++g_videoStarts;
}

// What the new player's run saw, in the order it happened; "ok" at the end when
// every step was seen.
struct SNewPlayerRun {
  std::string seen;
  void Saw(const std::string& what) { seen += what + " "; }
};

// The language screen on the keys: Down `steps` times, then Enter.
void ChooseLanguage(int steps) {
  for (int i = 0; i < 400 && g_iFrameCounter < 30 && !g_bQuit; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  WaitFrames(30);  // the screen has faded in
  for (int i = 0; i < steps; ++i)
    Tap(PLAT_VK_DOWN);
  Tap(PLAT_VK_RETURN);
}

// A new player's first hour, as keys: English on the language screen, both videos
// played to their end, a new game from the main menu, Luna's home with the welcome
// answered and Komi on his pillow, the pause menu held open (the game stands
// still) and left for the main menu, the first saved game loaded into the world,
// the quest log opened and closed, and the window closed.
void PlayNewPlayerRun(SNewPlayerRun* run) {
  ChooseLanguage(0);
  CMainMenu* menu = WaitForMode<CMainMenu>(60);
  if (!menu)
    return;
  run->Saw("language " + std::to_string(CGameData::GetInstance()->GetLanguageIndex()));
  run->Saw("videos " + std::to_string(g_videoStarts.load()));
  WaitFrames(10);
  // Main page: "game" selected; game page: "start" fourth; difficulty: "easy".
  run->Saw(std::string("selected ") + menu->GetCurrent()->GetSelectedId());
  Tap(PLAT_VK_RETURN);
  for (int i = 0; i < 3; ++i)
    Tap(PLAT_VK_RIGHT);
  Tap(PLAT_VK_RETURN);
  run->Saw("page " + std::to_string(menu->GetCurrentIndex()));
  Tap(PLAT_VK_RETURN);
  CLunaHome* home = WaitForMode<CLunaHome>(120);
  if (!home)
    return;
  run->Saw("home");
  // The welcome: Enter through its lines and answers until Luna plays.
  for (int i = 0; i < 200 && home->GetState() != CLunaHome::STATE_PLAYING && !g_bQuit; ++i)
    Tap(PLAT_VK_RETURN);
  WaitFrames(30);
  if (home->GetState() == CLunaHome::STATE_PLAYING && home->GetKomiObject() && home->GetKomiObject()->m_bVisible)
    run->Saw("komi");
  // The pause menu held open for a while: the game stands still.
  Tap(PLAT_VK_ESCAPE);
  WaitFrames(60);
  if (home->GetPause() && home->GetPause()->IsActive() && g_bGamePaused)
    run->Saw("paused");
  // Its last choice, leaving: Up wraps to it; the question opens on No, and Left
  // picks Yes, on the left.
  Tap(PLAT_VK_UP);
  Tap(PLAT_VK_RETURN);
  WaitFrames(10);
  Tap(PLAT_VK_LEFT);
  Tap(PLAT_VK_RETURN);
  menu = WaitForMode<CMainMenu>(120);
  if (!menu)
    return;
  WaitFrames(10);
  run->Saw("menu " + std::to_string(menu->GetCurrentIndex()));
  // Back on the game page: "load" leftmost, then the first slot.
  for (int i = 0; i < 5; ++i)
    Tap(PLAT_VK_LEFT);
  Tap(PLAT_VK_RETURN);
  run->Saw("load " + std::to_string(menu->GetCurrentIndex()));
  Tap(PLAT_VK_RETURN);
  CWorld* world = WaitForMode<CWorld>(240);
  if (!world)
    return;
  WaitFrames(30);
  run->Saw("world " + std::to_string(world->GetSectorBit()));
  Tap('Q');
  WaitFrames(10);
  const bool log = world->GetState() == CWorld::STATE_QUEST_LOG;
  Tap(PLAT_VK_ESCAPE);
  WaitFrames(30);
  if (log && world->GetState() == CWorld::STATE_PLAY)
    run->Saw("questlog");
  run->Saw("ok");
}

// The whole run in a fresh process: the program ends with exit code 0 and writes
// nothing to standard error; what the run saw goes to standard output.
TEST_F(MainMenuRunDeathTest, ANewPlayersFirstHourEndsByClosingTheWindow) {
  CScopedWorkingDir cwd(s_pDir->Path());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SNewPlayerRun run;
        CVideoPlayer::SetFrameHook(CountVideoStarts);
        std::thread player([&] {
          PlayNewPlayerRun(&run);
          Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
        });
        const int code = WinMain(nullptr, nullptr, "", 1);
        player.join();
        const std::string expected =
            "language 0 videos 2 selected game page 6 home komi paused menu 2 load 4 world 1 questlog ok ";
        std::printf("new player: %sexit %d\n", run.seen.c_str(), code);
        std::fflush(stdout);
        std::_Exit(code == 0 && run.seen == expected ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// The other language on the keys: French, one step down, names the phrase files
// the menu reads; closing the window at the menu ends the program with 0.
TEST_F(MainMenuRunDeathTest, FrenchChosenOnTheKeys) {
  CScopedWorkingDir cwd(s_pDir->Path());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string suffix = "-";
        std::thread player([&] {
          ChooseLanguage(1);
          if (WaitForMode<CMainMenu>(60))
            suffix = CGameData::GetInstance()->GetLanguageSuffix();
          Plat_PostMessage(g_Engine.hWnd, PLAT_WM_CLOSE, 0, 0);
        });
        const int code = WinMain(nullptr, nullptr, "", 1);
        player.join();
        std::printf("language %s exit %d\n", suffix.c_str(), code);
        std::fflush(stdout);
        std::_Exit(code == 0 && suffix == "_FR" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
  GTEST_FLAG_SET(death_test_style, "fast");
}

}  // namespace
