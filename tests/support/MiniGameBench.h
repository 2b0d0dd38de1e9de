// The mini-game bench: scripted play of a mode over the sample game, through the
// real game logic (CGameLogic::Frame: keyboard poll, frame start, the manager's
// update, drawing and commit, the mode switch), with the saves, key sets, phrases,
// pause and screens of the game folder the suite writes once.
//
// How a test plays a mode:
//
//   class HitItRun : public CMiniGameBench {};
//   TEST_F(HitItRun, AHitPays) {
//     auto* mode = Enter<CHitIt>("HitIt", "World");  // or "MainMenu" (score play)
//     Script().Press("Menu", "Select", 0);          // frame 0: down, frame 1: up
//     Script().Hold("HitIt", "Jump", 10, 30);       // frames 10..29 held
//     Script().HoldKey(PLAT_VK_LBUTTON, 40, 42);    // mouse buttons are keys 1 and 2
//     Script().HoldPad(0, 10, 50, 52);              // pad 0 button 10 (its mapped key)
//     Script().MoveCursor(400, 300, 45);            // client pixels from frame 45 on
//     Run(120);                                     // 120 frames of 1/60 s (Clock())
//     RunUntil([&] { return mode->GetState() == 8; }, 600);
//     EXPECT_EQ(Wallet(), 100);                     // Luna's moons
//     EXPECT_EQ(Table(5).GetScore(0), 100);         // hi-score tables of the save data
//     EXPECT_EQ(Var("HitIt"), 42);                  // script variables; Live() the save record
//     EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\whoosh"), 1);  // sound starts
//   }
//
// Frames run on the test clock (CTestClock: 1/60 s unless the test sets another
// delta; 0 while paused). Script frames count from the test's first Run after the
// script was written (ResetScript restarts the count); a frame's keys are set just
// before the game polls them, so a press is seen on that frame, a release on the
// next. Cursor moves stay put until the game moves the cursor itself (its warps
// win until the script's next move). rand() starts from seed 1 every test; Seed(n)
// reseeds, Feed({...}) hands out chosen values instead, in turn (repeating the last).
// SetDrawing(false) makes frames update-only. Sounds() logs every effect start:
// the sound's file name, whether it loops, the levels. Frames are the engine's
// offscreen window (800 x 600); DrawnFrame draws the mode once more and reads it.
// Header only, for the game test program.
#pragma once
#include <gtest/gtest.h>

#include "game/CHintMessage.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "game/CFinalScreen.h"
#include "game/CHiScoreScreen.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CSubMenuGames.h"
#include "game/CPauseScreen.h"
#include "game/CSlideShow.h"
#include "minigames/common/CScorePlayEnd.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "platform/win/PlatWindow.h"
#include "support/SampleGameFixture.h"
#include "support/KeyScript.h"
#include "support/TestClock.h"

class CMiniGameBench : public CSampleModesTest {
 protected:
  // The virtual-key code of Return.
  static constexpr int kReturnKey = 13;

  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    SetSlideShowPlayer(&NoSlideShow);
    s_iTutorialPasses = 0;
    s_strHeldTutorial.clear();
    CreateGamePads();
    m_pClock = std::make_unique<CTestClock>();
    Plat_SRand(1);
    SetSoundStartListener(&CSoundLog::Record, &m_Sounds);
    CLunaData::GetInstance()->GetInventory()->SetMoney(0);
    // A save made in a test must not reach the tests after it.
    m_strSave = ReadWholeFile(kSaveFile);
    m_strSettings = ReadWholeFile(kSettingsFile);
    FinishFade();
    // A lasting hint shown by an earlier test's mode is not this test's.
    CHintMessage::GetInstance()->Hide();
  }
  void TearDown() override {
    EXPECT_TRUE(m_Script.GetMissing().empty()) << "the script names " << m_Script.GetMissing().front();
    if (g_pGameLogic)  // none when the set-up failed before the game started
      g_pGameLogic->SetDrawingSkipped(false);
    SetSoundStartListener(nullptr, nullptr);
    Plat_SetRandSource({});
    Plat_SRand(1);
    m_pClock.reset();
    SetSlideShowPlayer(nullptr);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CLunaData::GetInstance()->GetInventory()->SetMoney(0);
    WriteFileBytes(kSaveFile, m_strSave);
    WriteFileBytes(kSettingsFile, m_strSettings);
    CSampleModesTest::TearDown();
    DestroyGamePads();
    g_bWorldReload = 0;
    g_bGamePaused = 0;
  }

  // The mode entered as the player enters it: `from` ("MainMenu", or "World" with
  // saved game 0 loaded) becomes current first, then the switch to `mode` runs
  // through game frames until the mode is current and its fade is done. Null (with
  // a failure) when it does not get there.
  template <class Mode = CMiniGame>
  Mode* Enter(const char* mode, const char* from = "MainMenu") {
    Mode* entered = EnterForItsFirstFrames<Mode>(mode, from);
    if (entered && !RunUntil([] { return Manager()->GetFader().IsDone(); }, 100)) {
      ADD_FAILURE() << mode << ": the switch's fade does not end";
      entered = nullptr;
    }
    ResetScript();
    return entered;
  }
  // As Enter, but the mode is handed back in the first frame in which it is current:
  // the switch's fade runs in from the next frame on, and the game logic refuses
  // any switch or leave until it is over.
  template <class Mode = CMiniGame>
  Mode* EnterForItsFirstFrames(const char* mode, const char* from = "MainMenu") {
    if (strcasecmp(from, "World") == 0) {
      EXPECT_TRUE(LoadSaveSlot(0));
    }
    Manager()->LoadOrActivate(from, Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    EXPECT_TRUE(g_pGameLogic->SwitchMode(from, mode));
    const bool entered = RunUntil([&] { return Manager()->IsCurrentMode(mode); }, 400);
    EXPECT_TRUE(entered) << mode << " not entered from " << from;
    ResetScript();
    return entered ? dynamic_cast<Mode*>(Manager()->GetCurrentMode()) : nullptr;
  }

  // Score play as the player starts it: the main menu's chapter page (what its game
  // page's "chapters" item opens), Right until the chapter `id` is selected, then
  // Select until the switch starts; the mode once it is current and its fade done.
  // Null (with a failure) when it does not get there. `mode` names the mode the
  // chapter enters when that is not the chapter's own name ("Dressing1").
  template <class Mode = CMiniGame>
  Mode* EnterFromChapters(const char* id, const char* mode = nullptr) {
    Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    EXPECT_NE(menu, nullptr);
    if (!menu)
      return nullptr;
    menu->SelectSubMenu(5);
    auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
    EXPECT_NE(chapters, nullptr);
    if (!chapters)
      return nullptr;
    ResetScript();
    auto selected = [&] { return chapters->GetSelectedId() && strcasecmp(chapters->GetSelectedId(), id) == 0; };
    for (int i = 0; i < 12 && !selected(); ++i) {
      PressNow("Menu", "Right");
      Run(20);
    }
    EXPECT_TRUE(selected()) << id;
    for (int i = 0; i < 3 && selected() && !*g_pGameLogic->GetPendingMode(); ++i)
      PressNow("Menu", "Select");
    const char* name = mode ? mode : id;
    const bool entered = RunUntil([&] { return Manager()->IsCurrentMode(name) && Manager()->GetFader().IsDone(); },
                                  400);
    EXPECT_TRUE(entered) << id << " not entered from the chapter page";
    ResetScript();
    return entered ? dynamic_cast<Mode*>(Manager()->GetCurrentMode()) : nullptr;
  }

  // One game frame: the script's keys and cursor for this frame, a clock tick, the
  // game logic's frame.
  void Step() {
    RunScriptedFrame(m_Script, m_iFrame, *m_pClock);
    ++m_iFrame;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i)
      Step();
  }
  // Frames until the condition holds (tested before each); false when it never did.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done())
        return true;
      Step();
    }
    return done();
  }

  // A screen left standing for `frames` frames, as cheaply as the screens' own texts
  // allow: each frame is an update-only game frame followed by `draw`, the screens
  // that frame would draw. They run their drawing code between frames, where the
  // device refuses the draws themselves: their texts are laid out into their fonts'
  // batches as in a drawn frame, and nothing reaches the GPU. The run's drawing
  // setting stays as it was.
  void HoldOpen(int frames, const std::function<void()>& draw) {
    const bool skipped = g_pGameLogic->IsDrawingSkipped();
    SetDrawing(false);
    for (int i = 0; i < frames; ++i) {
      Step();
      draw();
    }
    SetDrawing(!skipped);
  }
  // The pause key, the menu held open `frames` frames (HoldOpen with `draw`) and
  // resumed with its first choice; the pause key again, its leave question (its last
  // choice) held as long and answered no, which leaves the menu open, and the pause
  // key to close it.
  void HoldPauseThenItsLeaveQuestion(const CMiniGamePause& pause, int frames, const std::function<void()>& draw) {
    PressNow("Common", "Pause");
    ASSERT_TRUE(pause.IsActive());
    HoldOpen(frames, draw);
    ASSERT_TRUE(pause.IsActive());
    PressNow("Menu", "Select");
    ASSERT_FALSE(pause.IsActive());
    PressNow("Common", "Pause");
    PressNow("Menu", "Up");
    PressNow("Menu", "Select");
    ASSERT_TRUE(pause.IsConfirmingExit());
    HoldOpen(frames, draw);
    ASSERT_TRUE(pause.IsConfirmingExit());
    PressNow("Menu", "Select");
    ASSERT_TRUE(pause.IsActive());
    ASSERT_FALSE(pause.IsConfirmingExit());
    PressNow("Common", "Pause");
    ASSERT_FALSE(pause.IsActive());
  }
  // The end of a score play from its name entry: the entry held `frames` frames, the
  // name "LUN" typed and ended with Return; the final screen, opened by that Return
  // (`byReturn` tells whether it was) or else by a Select after it, held as long.
  void HoldNameEntryThenFinalScreen(const CHiScoreScreen& scores, const CFinalScreen& final, int frames,
                                    const std::function<void()>& draw, bool* byReturn = nullptr) {
    ASSERT_TRUE(scores.IsEnteringName());
    HoldOpen(frames, draw);
    ASSERT_TRUE(scores.IsEnteringName());
    for (int key : {int{'L'}, int{'U'}, int{'N'}, kReturnKey})
      PressKeyNow(key);
    ASSERT_FALSE(scores.IsEnteringName());
    Run(1);
    if (byReturn)
      *byReturn = final.IsActive();
    if (!final.IsActive())
      PressNow("Menu", "Select");
    ASSERT_TRUE(final.IsActive());
    HoldOpen(frames, draw);
    ASSERT_TRUE(final.IsActive());
  }
  // The first end of a score play held (HoldNameEntryThenFinalScreen), its last held
  // frame drawn whole (ExpectFinalChoicesDrawn), then the final screen's first
  // choice: the game saved into its file, and the screen stays.
  void HoldScoreEndThenSave(const CHiScoreScreen& scores, const CFinalScreen& final, int frames,
                            const std::function<void()>& draw) {
    ASSERT_NO_FATAL_FAILURE(HoldNameEntryThenFinalScreen(scores, final, frames, draw));
    ExpectFinalChoicesDrawn();
    std::remove(kSaveFile);
    PressNow("Menu", "Select");
    EXPECT_TRUE(std::ifstream(kSaveFile).good());
    ASSERT_TRUE(final.IsActive());
  }
  // A later end of a score play: a name given, and the final screen's last choice
  // leaves for the main menu.
  void NameThenLeaveForTheMainMenu(const CHiScoreScreen& scores, const CFinalScreen& final) {
    ASSERT_NO_FATAL_FAILURE(HoldNameEntryThenFinalScreen(scores, final, 0, [] {}));
    ASSERT_NO_FATAL_FAILURE(TakeFinalChoice(final, final.GetChoiceList()->GetCount() - 1));
    EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 400));
  }
  // On the final screen: Down until choice `index` is the current one, then Select.
  void TakeFinalChoice(const CFinalScreen& final, int index) {
    for (int i = 0; i <= final.GetChoiceList()->GetCount() && final.GetSelectedChoice() != index; ++i)
      PressNow("Menu", "Down");
    ASSERT_EQ(final.GetSelectedChoice(), index);
    PressNow("Menu", "Select");
  }
  // The frame drawn whole with a final screen on: its choices' white letters stand
  // over the darkened picture in the middle of the screen.
  static void ExpectFinalChoicesDrawn() {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    int white = 0;
    for (size_t i = 150 * 800; i < 450 * 800; ++i)
      white += ((pixels[i] >> 16) & 0xFF) > 200 && ((pixels[i] >> 8) & 0xFF) > 200 && (pixels[i] & 0xFF) > 200;
    EXPECT_GT(white, 100);
  }
  // The next entry of `mode` shows its tutorial, as a first visit does, and holds it
  // open: the show runs pass by pass as the game runs it, and its first picture,
  // once faded in, stands for `passes` more passes (drawn between frames, as
  // HoldOpen draws) before Escape ends the show. HeldTutorial tells which show that
  // was and whether a picture stood.
  static void HoldTutorialOnTheWayIn(const char* mode, int passes) {
    // The mode's flag is the save data's tutorial byte that makes it unseen.
    CGameData* data = CGameData::GetInstance();
    uint8_t* flags = data->GetSaveBuffer() + CGameData::OFS_TUTORIALS;
    for (int i = 0; i < CGameData::TUTORIAL_COUNT && data->IsTutorialSeen(mode); ++i) {
      const uint8_t seen = flags[i];
      flags[i] = 0;
      if (data->IsTutorialSeen(mode))
        flags[i] = seen;
    }
    EXPECT_FALSE(data->IsTutorialSeen(mode)) << mode;
    s_iTutorialPasses = passes;
    s_strHeldTutorial.clear();
    SetSlideShowPlayer(&HeldSlideShow);
  }
  // The show HoldTutorialOnTheWayIn held ("" for none), followed by " picture" when
  // its first picture stood through the passes.
  static const std::string& HeldTutorial() { return s_strHeldTutorial; }
  CKeyScript& Script() { return m_Script; }
  // An action (or a key) pressed on the next frame and let go on the one after.
  void PressNow(const char* section, const char* action) {
    Script().Press(section, action, FrameIndex());
    Run(2);
  }
  void PressKeyNow(int key) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  // On an open pause menu: its last choice (Up wraps to it) asks whether to leave,
  // and Left (Yes stands on the left) then Select answer yes.
  void ConfirmLeaveFromPause(const CMiniGamePause& pause) {
    PressNow("Menu", "Up");
    PressNow("Menu", "Select");
    ASSERT_TRUE(pause.IsConfirmingExit());
    PressNow("Menu", "Left");
    PressNow("Menu", "Select");
  }
  // At play: the pause key, leave (yes to the pause's question) back to the world
  // until its fade is over, then the mode `name` entered from the world again until
  // its own fade is over.
  void LeaveToTheWorldAndEnterAgain(const CMiniGamePause& pause, const char* name) {
    PressNow("Common", "Pause");
    ASSERT_TRUE(pause.IsActive());
    ConfirmLeaveFromPause(pause);
    ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 400));
    ASSERT_TRUE(g_pGameLogic->SwitchMode("World", name));
    ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(name) && Manager()->GetFader().IsDone(); }, 400));
  }
  // A new script whose frame 0 is the next frame.
  void ResetScript() {
    m_Script.Clear();
    m_iFrame = 0;
  }
  int FrameIndex() const { return m_iFrame; }
  CTestClock& Clock() { return *m_pClock; }
  void SetDrawing(bool on) { g_pGameLogic->SetDrawingSkipped(!on); }

  void Seed(unsigned seed) {
    Plat_SetRandSource({});
    Plat_SRand(seed);
  }
  // rand() returns these in turn, then the last one for ever.
  void Feed(std::vector<int> values) {
    auto fed = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(values), 0);
    Plat_SetRandSource([fed] {
      const auto& list = fed->first;
      if (list.empty())
        return 0;
      const size_t at = std::min(fed->second, list.size() - 1);
      ++fed->second;
      return list[at];
    });
  }

  const CSoundLog& Sounds() const { return m_Sounds; }
  void ClearSounds() { m_Sounds.starts.clear(); }
  static int Wallet() { return CLunaData::GetInstance()->GetInventory()->GetMoney(); }
  static CHiScoreTable Table(int index) { return GetSavedHiScoreTable(index); }
  static int Var(const char* name, int fallback = 0) { return CDialogVars::GetInstance()->GetInt(name, fallback); }

 private:
  static constexpr const char* kSaveFile = "Halvereen.sav";
  static constexpr const char* kSettingsFile = "GameConfig.ini";
  static void WriteFileBytes(const char* name, const std::string& bytes) {
    if (!bytes.empty())
      std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string m_strSave, m_strSettings;

  static void HeldSlideShow(const char* folder, const char* titles, const char* key) {
    constexpr int kMostPasses = 600;
    const int escape = FindActionKey("Menu", "Escape");
    CSlideShow show(folder, titles, key);
    show.Begin();
    // Each pass a frame of 0.1 s.
    auto pass = [&show] {
      Ostrel_StepClock(0.1);
      return show.Step();
    };
    bool more = true;
    for (int i = 0; i < kMostPasses && more && !(show.GetCurrentPicture() && show.GetFade() >= 1.0f); ++i)
      more = pass();
    for (int i = 0; i < s_iTutorialPasses && more; ++i)
      show.Draw();
    s_strHeldTutorial = std::string(key) + (more && show.GetCurrentPicture() ? " picture" : "");
    Plat_SetKeyState(escape, true);
    for (int i = 0; i < 2 && more; ++i)
      more = pass();
    Plat_SetKeyState(escape, false);
    for (int i = 0; i < kMostPasses && more; ++i)
      more = pass();
    EXPECT_FALSE(more) << "the show did not end";
    show.End();
    SetSlideShowPlayer(&NoSlideShow);
  }
  static inline int s_iTutorialPasses = 0;
  static inline std::string s_strHeldTutorial;

  std::unique_ptr<CTestClock> m_pClock;
  CKeyScript m_Script;
  CSoundLog m_Sounds;
  int m_iFrame = 0;
};
