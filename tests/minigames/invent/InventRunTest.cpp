// The invention game over the sample game, played on the keys through the real game
// logic: a story visit from the world builds level 1 after the intro, is paid, shows
// "takemoons" by itself and leaves with level 2 saved (kept through a save and a
// load); a score run from level 4 sums the offers of both levels into hi-score
// table 0 and plays again from level 1; the pause leaves without pay; the offer
// falls only while building; Select held from the pause blocks building; keypads 1
// and 3 turn the camera; the cubes show inside the glass; and the chapter page
// starts the game. The mode's fatal errors end the program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "game/CSubMenuGames.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"
#include "minigames/invent/CInvent.h"
#include "support/MiniGameBench.h"

namespace {

constexpr int kReturn = 13;

// Level 1's 2 x 2 x 2 block from the machine's seat, where the -x, +y and bottom
// faces of the construction show.
const std::vector<const char*> kBlockScript = {"Create", "Left",  "Left",   "Create", "Right", "Create",
                                               "Right",  "Down",  "Left",   "Create", "Left",  "Create",
                                               "Right",  "Right", "Create", "Left",   "Create"};

class InventRun : public CMiniGameBench {
 protected:
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_INVENT_LEVEL, 1);
    CDialogVars::GetInstance()->SetInt("Invent.Finished", 0);
    CMiniGameBench::TearDown();
  }
  static void SetSavedLevel(int level) {
    CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_INVENT_LEVEL, level);
  }
  // The first saved game (the one a visit from the world loads) at that level.
  static void SaveLevelInFirstGame(int level) {
    ASSERT_TRUE(LoadSaveSlot(0));
    SetSavedLevel(level);
    CGameData::GetInstance()->StoreLiveSlot(0);
    ASSERT_EQ(CGameData::GetInstance()->Save(), 0);
  }
  static int SavedLevel() { return CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_INVENT_LEVEL); }

  // Entered, the intro watched to "presstostart" (update-only frames of 1/20 s),
  // then Select pressed and let go: building.
  CInvent* EnterAndStart(const char* from) {
    CInvent* mode = Enter<CInvent>(CInvent::NAME, from);
    if (!mode)
      return nullptr;
    SetDrawing(false);
    Clock().SetDelta(1.0 / 20.0);
    EXPECT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
    m_fIntro = mode->m_FrameTime.time;  // from the activation on
    EXPECT_EQ(mode->GetState(), 0);
    PressNow("Menu", "Select");
    EXPECT_EQ(mode->GetState(), 1);
    return mode;
  }
  void PressNow(const char* section, const char* action) {
    Script().Press(section, action, FrameIndex());
    Run(2);
  }
  void PressKeyNow(int key) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  // Each action pressed and let go. The construction sways up and down, so a face
  // near the eye's height shows only now and then: a move or a build that did
  // nothing is pressed again a little later.
  void Build(CCubeMgr* built, const std::vector<const char*>& actions) {
    for (const char* action : actions) {
      const bool create = std::string(action) == "Create";
      const int cell = built->GetCursorCell(), face = built->GetCursorFace(), count = built->CountCubes();
      for (int attempt = 0; attempt < 80; ++attempt) {
        PressNow("Invention", action);
        const bool done = create ? built->CountCubes() > count
                                 : built->GetCursorCell() != cell || built->GetCursorFace() != face;
        if (done || built->IsSolved())
          break;
        Run(2);
      }
    }
  }
  // The construction given the target's shape by the grid's own operations: the
  // target's cubes, shifted to touch the start cube, added; then the start cube
  // (under the cursor) removed on the Destroy key, which tests the match.
  void SolveByOperations(CCubeBoard* board) {
    CCubeMgr* built = board->GetBuilt();
    CCubeMgr* target = board->GetTarget();
    std::vector<int> cells;
    for (int i = 0; i < CCubeMgr::CELLS; ++i)
      if (target->GetCube(i))
        cells.push_back(i);
    const int sx = CCubeMgr::START_CELL / 121, sy = CCubeMgr::START_CELL / 11 % 11, sz = CCubeMgr::START_CELL % 11;
    const int steps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int anchor : cells)
      for (const auto& d : steps) {
        const int ox = sx + d[0] - anchor / 121, oy = sy + d[1] - anchor / 11 % 11, oz = sz + d[2] - anchor % 11;
        bool fits = true;
        for (int c : cells) {
          const int x = c / 121 + ox, y = c / 11 % 11 + oy, z = c % 11 + oz;
          fits = fits && CCubeMgr::IsValid(x, y, z) && CCubeMgr::CellIndex(x, y, z) != CCubeMgr::START_CELL;
        }
        if (!fits)
          continue;
        for (int c : cells)
          built->AddCube(c / 121 + ox, c / 11 % 11 + oy, c % 11 + oz);
        ASSERT_EQ(built->GetCursorCell(), CCubeMgr::START_CELL);
        ASSERT_FALSE(built->Matches(*target));
        Script().Press("Invention", "Destroy", FrameIndex());
        Run(1);
        ASSERT_TRUE(built->IsSolved());
        return;
      }
    FAIL() << "no place for the shape";
  }
  std::string Hint() const { return CHintMessage::GetInstance()->GetText(); }
  static std::string Phrase(const char* name) { return CPhraseManager::GetInstance()->GetPhrase(name); }

  float m_fIntro = 0;
};

// Story play from the world: the intro takes its 6 + 0.6 + 2 s, the keys build
// level 1's block, the money reaches the wallet, "takemoons" comes by itself once
// counted, the next Select saves level 2 and leaves. A save and a load keep it:
// the machine opens on level 2 with its counters.
TEST_F(InventRun, StoryVisitBuildsLevelOneAndSavesLevelTwo) {
  SetSavedLevel(1);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScoreMode());
  EXPECT_GE(m_fIntro, 8.6f);
  EXPECT_LT(m_fIntro, 9.5f);
  EXPECT_EQ(mode->GetLevel(), 1);
  EXPECT_EQ(mode->GetMoney(), 400);  // the intro cost nothing
  const int before = Wallet();
  Clock().SetDelta(1.0 / 30.0);
  Build(mode->GetBoard()->GetBuilt(), kBlockScript);
  ASSERT_EQ(mode->GetState(), 2) << mode->GetBoard()->GetBuiltCubeCount() << " cubes";
  const int paid = mode->GetRewardPanel()->GetAmount();
  EXPECT_EQ(paid, CInvent::StoryMoney(400, mode->GetElapsed()));
  EXPECT_GT(paid, 380);
  EXPECT_EQ(Wallet(), before + paid);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(mode->GetLuna().GetState(), CInventLuna::IL_StateFinishing);
  EXPECT_EQ(Sounds().Count("Invent\\Sounds\\win"), 1);
  // Counted up in 4 s: the hint comes by itself.
  EXPECT_FALSE(mode->IsTakeMoonsShown());
  ASSERT_TRUE(RunUntil([&] { return mode->IsTakeMoonsShown(); }, 200));
  EXPECT_TRUE(mode->GetRewardPanel()->IsDone());
  EXPECT_EQ(Hint(), Phrase("takemoons"));
  EXPECT_EQ(SavedLevel(), 1);
  PressNow("Menu", "Select");
  EXPECT_EQ(SavedLevel(), 2);
  EXPECT_EQ(Var("Invent.Finished"), 0);
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 400));
  EXPECT_EQ(Wallet(), before + paid);

  // Saved into the first slot and read back: the machine opens on level 2.
  CGameData::GetInstance()->StoreLiveSlot(0);
  ASSERT_EQ(CGameData::GetInstance()->Save(), 0);
  SetSavedLevel(1);
  mode = Enter<CInvent>(CInvent::NAME, "World");  // loads saved game 0 first
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetLevel(), 2);
  EXPECT_EQ(mode->GetMoney(), 500);
  EXPECT_EQ(mode->GetBoard()->GetTargetCubeCount(), g_aiCubeLimits[1]);
  SetDrawing(false);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  // On screen: the target's count at the top right, the offer at the top left.
  std::string digits;
  for (const CInventGUI::SDigit& d : mode->GetGUI().LayoutDigits())
    digits += static_cast<char>('0' + d.digit);
  EXPECT_NE(digits.find("500"), std::string::npos) << digits;
  EXPECT_NE(digits.find(std::to_string(g_aiCubeLimits[1])), std::string::npos) << digits;
}

// At level 5 a solved story level keeps the level and marks the game finished.
TEST_F(InventRun, StoryLevelFiveStaysFiveAndFinishesTheGame) {
  SaveLevelInFirstGame(5);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetMoney(), 800);
  SolveByOperations(mode->GetBoard());
  ASSERT_EQ(mode->GetState(), 2);
  PressNow("Menu", "Select");  // the count completes and the hint shows
  EXPECT_TRUE(mode->IsTakeMoonsShown());
  EXPECT_EQ(mode->GetState(), 2);
  PressNow("Menu", "Select");
  EXPECT_EQ(SavedLevel(), 5);
  EXPECT_EQ(Var("Invent.Finished"), 1);
}

// Score play from saved level 4: level 4 solved waits 1 s and goes on to level 5
// without an intro; level 5's offer plus level 4's is the score, entered into
// table 0 with its name; choice 1 plays again from level 1 with the intro.
TEST_F(InventRun, ScoreRunFromLevelFourSumsBothOffersIntoTableZero) {
  SetSavedLevel(4);
  {
    CHiScoreTable table;
    const int scores[5] = {2000, 1500, 900, 300, 100};
    for (int row = 0; row < 5; ++row)
      table.SetScore(row, scores[row]);
    StoreHiScoreTable(0, table);
  }
  CInvent* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsScoreMode());
  EXPECT_EQ(mode->GetLevel(), 4);
  const int before = Wallet();
  Run(20);  // 1 s of building: 700 e^(-5/700)
  EXPECT_EQ(mode->GetMoney(), static_cast<int>(700 * std::exp(-5.0 / 700)));
  SolveByOperations(mode->GetBoard());
  ASSERT_EQ(mode->GetState(), 6);
  const int kept = mode->GetMoney();
  EXPECT_EQ(Wallet(), before);
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == 1; }, 100));
  EXPECT_EQ(mode->GetLevel(), 5);
  EXPECT_EQ(mode->GetBonus(), kept);
  EXPECT_EQ(mode->GetMoney(), 800);
  EXPECT_EQ(mode->GetBoard()->GetTargetCubeCount(), g_aiCubeLimits[4]);
  EXPECT_EQ(mode->GetBoard()->GetGridState(), 1);
  Run(10);
  SolveByOperations(mode->GetBoard());
  ASSERT_EQ(mode->GetState(), 2);
  const int score = mode->GetMoney() + kept;
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), score);
  EXPECT_EQ(Wallet(), before + score);
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), 3);
  ASSERT_TRUE(mode->GetEnd().IsEnteringName());
  for (int key : {int{'I'}, int{'N'}, int{'V'}, kReturn})
    PressKeyNow(key);
  // The Return that ends the name is Select too: the table is stored and the final
  // screen opens on it.
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  const CHiScoreTable table = Table(0);
  EXPECT_EQ(table.GetScore(0), 2000);
  EXPECT_EQ(table.GetScore(1), 1500);
  EXPECT_EQ(table.GetScore(2), score);
  EXPECT_STREQ(table.GetEntry(2)->name, "INV");
  EXPECT_EQ(table.GetScore(3), 900);
  // 1: again from level 1, through white, with the whole intro.
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), 4);
  EXPECT_EQ(mode->GetLevel(), 1);
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == 0; }, 100));
  EXPECT_EQ(mode->GetBonus(), 0);
  EXPECT_EQ(mode->GetMoney(), 400);
  EXPECT_EQ(mode->GetBoard()->GetGridState(), 0);
  EXPECT_FALSE(mode->GetEnd().IsActive());
  EXPECT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
}

// Leaving through the pause pays nothing and keeps the level.
TEST_F(InventRun, LeavingThroughThePausePaysNothing) {
  SetSavedLevel(1);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  const int before = Wallet();
  Build(mode->GetBoard()->GetBuilt(), {"Create", "Left", "Left", "Create"});
  EXPECT_EQ(mode->GetBoard()->GetBuiltCubeCount(), 3);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  PressNow("Menu", "Up");
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetPause()->IsConfirmingExit());
  PressNow("Menu", "Right");
  PressNow("Menu", "Select");
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(Wallet(), before);
  EXPECT_EQ(SavedLevel(), 1);
}

// The offer: halved after 120 s and quartered after 360 s of story building, never
// 0; in score play a fall with time constant T / 5.
TEST_F(InventRun, TheOfferFallsWithBuildingTimeOnly) {
  const struct {
    int level;
    float seconds;
    int money;
  } story[] = {{400, 0, 400}, {400, 120, 200}, {400, 360, 100}, {800, 120, 400}, {400, 36000, 1}};
  for (const auto& c : story)
    EXPECT_EQ(CInvent::StoryMoney(c.level, c.seconds), c.money) << c.level << " " << c.seconds;
  for (int level : {400, 800}) {
    float money = static_cast<float>(level);
    const float constant = static_cast<float>(level) / 5;
    for (int i = 0; i < 1000; ++i)
      money = CInvent::ScoreMoneyStep(money, level, constant / 1000);
    EXPECT_NEAR(money, level / std::exp(1.0f), level * 0.002f) << level;
  }

  // In the game: 120 s of building halve it; the pause stops it.
  SetSavedLevel(1);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetMoney(), 400);
  Clock().SetDelta(1.0);  // frames of up to 1 s count whole
  Run(120);
  EXPECT_NEAR(mode->GetElapsed(), 120.0f, 0.5f);
  EXPECT_NEAR(mode->GetMoney(), 200, 1);
  Clock().SetDelta(1.0 / 20.0);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  const int money = mode->GetMoney();
  const float elapsed = mode->GetElapsed();
  Run(100);
  EXPECT_EQ(mode->GetMoney(), money);
  EXPECT_EQ(mode->GetElapsed(), elapsed);
}

// Select that closes the pause and stays down builds nothing (Return is Create
// too) until let go; the keypads turn the camera 30 degrees and centre it when
// both are held.
TEST_F(InventRun, SelectHeldFromThePauseBlocksBuildingAndKeypadsTurnTheCamera) {
  SetSavedLevel(1);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  Script().Hold("Menu", "Select", FrameIndex(), FrameIndex() + 20);  // "Resume"
  Run(19);
  EXPECT_FALSE(mode->GetPause()->IsActive());
  EXPECT_EQ(mode->GetBoard()->GetBuiltCubeCount(), 1);
  Run(2);
  EXPECT_FALSE(mode->IsSelectHeld());
  PressNow("Invention", "Create");
  EXPECT_EQ(mode->GetBoard()->GetBuiltCubeCount(), 2);

  // Keypad 1 turns toward -30 degrees (time constant 0.5 s), 3 and 1 together back.
  Script().HoldPad(0, 10, FrameIndex(), FrameIndex() + 60);
  Run(60);
  EXPECT_NEAR(mode->GetOrbitAngle(), -0.5235988f, 0.01f);
  const QVec3 eye = mode->GetCamera().GetPosition();
  EXPECT_GT(eye.x, 30.0f);
  Script().HoldPad(0, 10, FrameIndex(), FrameIndex() + 80);
  Script().HoldPad(0, 11, FrameIndex(), FrameIndex() + 80);
  Run(80);
  EXPECT_NEAR(mode->GetOrbitAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(mode->GetCamera().GetPosition().x, -0.479f, 1.0f);
}

// The mode's frame while building: the construction's cubes show in the left glass
// cylinder, drawn after the glass and a clear of the depth buffer.
TEST_F(InventRun, CubesShowInsideTheGlass) {
  SetSavedLevel(1);
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  Run(10);
  SetDrawing(true);
  auto pixelOf = [&](const std::vector<uint32_t>& p, const QVec3& world) {
    QVec3 clip;
    Vec3TransformCoord(&clip, &world, &mode->GetCamera().GetViewProjection());
    const int x = static_cast<int>((clip.x + 1) / 2 * 800), y = static_cast<int>((1 - clip.y) / 2 * 600);
    return p[static_cast<size_t>(y) * 800 + x];
  };
  const QVec3 cube = mode->GetBoard()->GetBuilt()->GetPivot();
  const std::vector<uint32_t> withCubes = DrawnFrame();
  mode->GetBoard()->SetShown(false);
  mode->GetBoard()->GetBuilt()->SetShown(true);
  mode->GetBoard()->GetBuilt()->Clear();
  const std::vector<uint32_t> empty = DrawnFrame();
  ASSERT_EQ(withCubes.size(), 800u * 600u);
  ASSERT_EQ(empty.size(), 800u * 600u);
  const uint32_t shown = pixelOf(withCubes, cube), glass = pixelOf(empty, cube);
  int difference = 0;
  for (int shift : {16, 8, 0})
    difference += std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((glass >> shift) & 0xFF));
  EXPECT_GT(difference, 40) << std::hex << shown << " " << glass;
}

// The main menu's chapter page starts the game on Return: score play, table 0.
TEST_F(InventRun, TheChapterPageStartsScorePlay) {
  // The sample save file opens the chapter.
  ASSERT_EQ(CGameData::GetInstance()->Load(false), 0);
  EXPECT_EQ(CGameData::GetInstance()->GetGameLock("Invent"), 0);
  Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
  FinishFade();
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  menu->SelectSubMenu(5);
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
  ASSERT_NE(chapters, nullptr);
  ResetScript();
  for (int i = 0; i < 12 && std::string(chapters->GetSelectedId() ? chapters->GetSelectedId() : "") != "Invent"; ++i)
    PressNow("Menu", "Right");
  ASSERT_STREQ(chapters->GetSelectedId(), "Invent");
  EXPECT_EQ(GetHiScoreGameIndex("Invent"), 0);
  PressKeyNow(kReturn);
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("Invent") && Manager()->GetFader().IsDone(); }, 400));
  auto* mode = dynamic_cast<CInvent*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsScoreMode());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "MainMenu");
}

TEST_F(InventRun, FatalErrorsOfTheMode) {
  CInvent* mode = Enter<CInvent>(CInvent::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_EXIT(mode->GetEnd().Choose(3), testing::ExitedWithCode(1), "invent:814> too many choices");
  EXPECT_EXIT(mode->InitActionButton(), testing::ExitedWithCode(1),
              "Invent:147> Action button inicialization not implemented");
  // Without the outfit's model file Luna cannot be loaded (the suite's own copy of
  // the game folder, put back at once).
  namespace fs = std::filesystem;
  const fs::path cloth = fs::path("QW_BigFile") / "DressingLuna" / "Config" / "cloth_models.xml";
  const fs::path aside = cloth.string() + ".aside";
  ASSERT_TRUE(fs::exists(cloth));
  fs::rename(cloth, aside);
  EXPECT_EXIT(mode->GetLuna().Load(), testing::ExitedWithCode(1), "InventLuna:137> Could not load girl models");
  fs::rename(aside, cloth);
}

}  // namespace
