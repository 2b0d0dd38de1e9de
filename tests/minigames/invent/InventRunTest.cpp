// The invention game over the sample game, played on the keys through the real game
// logic: a story visit from the world builds level 1 after the intro, is paid, shows
// "takemoons" by itself and leaves with level 2 saved (kept through a save and a
// load), and the pause leaves without pay; a score run from the chapter page at
// level 4 sums the offers of both levels into hi-score table 0 and plays again from
// level 1, the keypads turning the camera and the cubes showing inside the glass.
// The offer's fall, and the mode's fatal errors.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cmath>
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
#include "support/DrawnScreens.h"
#include "minigames/invent/CCubeBoard.h"
#include "minigames/invent/CCubeMgr.h"
#include "minigames/invent/CInvent.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "platform/win/PlatKeyboard.h"
#include "support/MiniGameBench.h"

namespace {

constexpr int kReturn = 13;

// Level 1's 2 x 2 x 2 block from the machine's seat, where the -x, +y and bottom
// faces of the construction show.
const std::vector<const char*> kBlockScript = {"Create", "Left",  "Left",   "Create", "Right", "Create",
                                               "Right",  "Down",  "Left",   "Create", "Left",  "Create",
                                               "Right",  "Right", "Create", "Left",   "Create"};

// The same block as a player builds it following the screen: the top layer by the
// fronts and the sides toward the middle; a cube under it from a bottom face, which
// Down reaches while the construction bobs high; then the cube beside that one.
const std::vector<const char*> kSeatScript = {"Create", "Left",  "Left", "Create", "Right", "Create",
                                              "Right",  "Down",  "Create", "Left", "Create"};
// The last two cubes with keypad 1 held, the camera swung round to the far sides:
// onto a far side, a cube there; up onto the top layer's far side, along it, down
// to the bottom face under it (again while the construction bobs high), the last cube.
const std::vector<const char*> kKeypadOneScript = {"Left", "Create", "Up", "Left", "Down", "Create"};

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

// The offer: halved after 120 s and quartered after 360 s of story building, still
// 1 after ten hours; in score play a fall with time constant T / 5.
TEST(InventMoney, StoryHalvesEveryLevelsWorthAndScoreFallsWithAFifth) {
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
}

// Story play from the world. The intro takes its 6 + 0.6 + 2 s and costs nothing;
// the pause stops the offer, and Select that closes it and stays down builds
// nothing (Return is Create too) until let go; 120 s of building halve the offer;
// the keys build level 1's block; the money reaches the wallet, "takemoons" comes
// by itself once counted, the next Select saves level 2 and leaves. A save and a
// load keep it: the next visit shows level 2's counters, and leaving it through
// the pause pays nothing and keeps the level.
TEST_F(InventRun, StoryVisitBuildsLevelOneAndSavesLevelTwo) {
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScoreMode());
  EXPECT_GE(m_fIntro, 8.6f);
  EXPECT_LT(m_fIntro, 9.5f);
  EXPECT_EQ(mode->GetLevel(), 1);
  EXPECT_EQ(mode->GetMoney(), 400);
  const int before = Wallet();

  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  Run(40);
  EXPECT_EQ(mode->GetElapsed(), 0.0f);
  Script().Hold("Menu", "Select", FrameIndex(), FrameIndex() + 20);  // "Resume"
  Run(19);
  EXPECT_FALSE(mode->GetPause()->IsActive());
  EXPECT_EQ(mode->GetBoard()->GetBuiltCubeCount(), 1);
  Run(2);
  EXPECT_FALSE(mode->IsSelectHeld());

  Clock().SetDelta(1.0);  // frames of up to 1 s count whole
  const float start = mode->GetElapsed();
  Run(120);
  EXPECT_NEAR(mode->GetElapsed() - start, 120.0f, 0.01f);
  EXPECT_NEAR(mode->GetMoney(), CInvent::StoryMoney(400, mode->GetElapsed()), 0);
  EXPECT_NEAR(mode->GetMoney(), 200, 1);

  Clock().SetDelta(1.0 / 30.0);
  Build(mode->GetBoard()->GetBuilt(), kBlockScript);
  ASSERT_EQ(mode->GetState(), 2) << mode->GetBoard()->GetBuiltCubeCount() << " cubes";
  const int paid = mode->GetRewardPanel()->GetAmount();
  EXPECT_EQ(paid, CInvent::StoryMoney(400, mode->GetElapsed()));
  EXPECT_GT(paid, 150);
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
  ASSERT_TRUE(LoadSaveSlot(0));
  EXPECT_EQ(SavedLevel(), 2);
  const int loaded = Wallet();
  ASSERT_TRUE(g_pGameLogic->SwitchMode("World", CInvent::NAME));
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CInvent::NAME) && Manager()->GetFader().IsDone(); },
                       400));
  mode = dynamic_cast<CInvent*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  ResetScript();
  EXPECT_EQ(mode->GetLevel(), 2);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  // On screen: the offer at the top left, the target's count at the top right.
  std::string digits;
  for (const CInventGUI::SDigit& d : mode->GetGUI().LayoutDigits())
    digits += static_cast<char>('0' + d.digit);
  EXPECT_NE(digits.find("500"), std::string::npos) << digits;
  EXPECT_NE(digits.find(std::to_string(g_aiCubeLimits[1])), std::string::npos) << digits;

  PressNow("Menu", "Select");
  Build(mode->GetBoard()->GetBuilt(), {"Create"});
  EXPECT_EQ(mode->GetBoard()->GetBuiltCubeCount(), 2);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ConfirmLeaveFromPause(*mode->GetPause());
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(Wallet(), loaded);
  EXPECT_EQ(SavedLevel(), 2);
}

// Story play of the last level: solved from the world, it records
// "Invent.Finished" and the saved level stays 5.
TEST_F(InventRun, StoryVisitOfLevelFiveFinishesTheMachine) {
  ASSERT_TRUE(LoadSaveSlot(0));
  SetSavedLevel(5);
  Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
  FinishFade();
  ASSERT_TRUE(g_pGameLogic->SwitchMode("World", CInvent::NAME));
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CInvent::NAME) && Manager()->GetFader().IsDone(); },
                       400));
  auto* mode = dynamic_cast<CInvent*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  ResetScript();
  EXPECT_FALSE(mode->IsScoreMode());
  EXPECT_EQ(mode->GetLevel(), 5);
  SetDrawing(false);
  Clock().SetDelta(1.0 / 20.0);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), 1);
  Clock().SetDelta(1.0 / 30.0);
  SolveByOperations(mode->GetBoard());
  ASSERT_FALSE(HasFatalFailure());
  Run(1);
  ASSERT_EQ(mode->GetState(), 2);
  ASSERT_TRUE(RunUntil([&] { return mode->IsTakeMoonsShown(); }, 400));
  EXPECT_EQ(Var("Invent.Finished"), 0);
  PressNow("Menu", "Select");
  EXPECT_EQ(Var("Invent.Finished"), 1);
  EXPECT_EQ(SavedLevel(), 5);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

// Left through the pause menu as the intro's spiral turns white: the next visit's
// spiral is on screen, not under white, and it goes on to the game as a first
// visit does; no sound of either visit loops.
TEST_F(InventRun, ASecondVisitAfterLeavingInTheIntrosWhiteFadeShowsItsSpiral) {
  // The spiral on screen: the frame mostly not white.
  auto expectSpiral = [] {
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    int white = 0;
    for (uint32_t p : frame)
      white += (p & 0xF0F0F0u) == 0xF0F0F0u;
    EXPECT_LT(white, 800 * 600 / 10);
  };
  CInvent* mode = Enter<CInvent>(CInvent::NAME, "World");
  ASSERT_NE(mode, nullptr);
  SetDrawing(false);
  Clock().SetDelta(1.0 / 20.0);
  Run(10);
  expectSpiral();
  ASSERT_TRUE(RunUntil([&] { return mode->GetFader().GetState() == CScreenFader::STATE_COVERING; }, 400));
  LeaveToTheWorldAndEnterAgain(*mode->GetPause(), CInvent::NAME);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Manager()->GetCurrentMode(), mode);
  ResetScript();
  Run(10);  // half a second into the spiral
  EXPECT_EQ(mode->GetState(), 0);
  EXPECT_EQ(mode->GetFader().GetAlpha(), 0);
  expectSpiral();
  // The spiral, the white, the approach, and the start as on a first visit.
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), 1);
  for (const SSoundStart& start : Sounds().starts)
    EXPECT_FALSE(start.looping) << start.name;
}

// Score play from the chapter page, from saved level 4: the fly-in shows the
// machine room though nothing has set a scene light; keypad 1 turns the camera
// 30 degrees, 1 and 3 together centre it; the cubes show inside the glass; level 4
// solved waits 1 s and goes on to level 5 without an intro; level 5's offer plus
// level 4's is the score, paid and entered into table 0 with its name; choice 1
// plays again from level 1 with the intro.
TEST_F(InventRun, ScoreRunFromTheChapterPageSumsTheOffersIntoTableZero) {
  ASSERT_EQ(CGameData::GetInstance()->Load(false), 0);
  EXPECT_EQ(CGameData::GetInstance()->GetGameLock("Invent"), 0);  // the sample save opens it
  SetSavedLevel(4);
  {
    CHiScoreTable table;
    const int scores[5] = {2000, 1500, 900, 300, 100};
    for (int row = 0; row < 5; ++row)
      table.SetScore(row, scores[row]);
    StoreHiScoreTable(0, table);
  }
  // The scene light as a game started into the main menu has it: nothing has set it.
  g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4(0, 0, 0, 0);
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
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CInvent::NAME) && Manager()->GetFader().IsDone(); },
                       400));
  auto* mode = dynamic_cast<CInvent*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  ResetScript();
  EXPECT_TRUE(mode->IsScoreMode());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "MainMenu");
  SetDrawing(false);
  Clock().SetDelta(1.0 / 20.0);
  {
    // Half a second into the fly-in: the machine room, not a black screen.
    Run(10);
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    double sum = 0;
    int black = 0;
    for (uint32_t p : frame) {
      const int light = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      sum += light;
      black += light < 16;
    }
    EXPECT_GT(sum / static_cast<double>(frame.size()), 50.0);
    EXPECT_LT(black, 800 * 600 / 20);
  }
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), 1);
  EXPECT_EQ(mode->GetLevel(), 4);
  const int before = Wallet();
  Run(20);  // 1 s of building: 700 e^(-5/700)
  EXPECT_EQ(mode->GetMoney(), static_cast<int>(700 * std::exp(-5.0 / 700)));

  // Keypad 1 toward -30 degrees (time constant 0.5 s), then 1 and 3 back to the middle.
  Script().HoldPad(0, 10, FrameIndex(), FrameIndex() + 60);
  Run(60);
  EXPECT_NEAR(mode->GetOrbitAngle(), -0.5235988f, 0.01f);
  EXPECT_GT(mode->GetCamera().GetPosition().x, 30.0f);
  Script().HoldPad(0, 10, FrameIndex(), FrameIndex() + 80);
  Script().HoldPad(0, 11, FrameIndex(), FrameIndex() + 80);
  Run(80);
  EXPECT_NEAR(mode->GetOrbitAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(mode->GetCamera().GetPosition().x, -0.479f, 1.0f);

  // The frame: the construction's cubes show in the left-hand glass cylinder,
  // drawn after the glass and a clear of the depth buffer.
  {
    auto pixelOf = [&](const std::vector<uint32_t>& p, const QVec3& world) {
      QVec3 clip;
      Vec3TransformCoord(&clip, &world, &mode->GetCamera().GetViewProjection());
      const int x = static_cast<int>((clip.x + 1) / 2 * 800), y = static_cast<int>((1 - clip.y) / 2 * 600);
      return p[static_cast<size_t>(y) * 800 + x];
    };
    CCubeMgr* built = mode->GetBoard()->GetBuilt();
    const QVec3 cube = built->GetPivot();
    const std::vector<uint32_t> withCubes = DrawnFrame();
    built->SetShown(false);
    mode->GetBoard()->GetTarget()->SetShown(true);  // the glass still drawn
    const std::vector<uint32_t> glassOnly = DrawnFrame();
    built->SetShown(true);
    ASSERT_EQ(withCubes.size(), 800u * 600u);
    ASSERT_EQ(glassOnly.size(), 800u * 600u);
    const uint32_t shown = pixelOf(withCubes, cube), glass = pixelOf(glassOnly, cube);
    int difference = 0;
    for (int shift : {16, 8, 0})
      difference += std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((glass >> shift) & 0xFF));
    EXPECT_GT(difference, 40) << std::hex << shown << " " << glass;
    // From the seat the construction stands left of the middle and the target
    // right of it, as the tutorial tells the player.
    auto across = [&](const QVec3& world) {
      QVec3 clip;
      Vec3TransformCoord(&clip, &world, &mode->GetCamera().GetViewProjection());
      return clip.x;
    };
    EXPECT_LT(across(cube), -0.1f);
    EXPECT_GT(across(mode->GetBoard()->GetTarget()->GetPivot()), 0.1f);
  }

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
  EXPECT_EQ(Wallet(), before + score);
}

// A visit from the world, the camera turned on the keyboard as the platform hands
// keypad 1 and 3 over: with NumLock on as the keypad's own keys, with it off as End
// and Page Down. Each way keypad 1 swings the camera 30 degrees one way and keypad 3
// the other, and the drawn frame shows the construction from each side.
TEST_F(InventRun, KeypadOneAndThreeTurnTheCameraWithNumLockOnAndOff) {
  const struct {
    const char* numLock;
    SDL_Scancode one, three;
  } cases[] = {{"on", SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_3}, {"off", SDL_SCANCODE_END, SDL_SCANCODE_PAGEDOWN}};
  CInvent* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->GetState(), 1);
  const std::vector<uint32_t> middle = DrawnFrame();
  ASSERT_EQ(middle.size(), 800u * 600u);
  // The share of pixels that changed by more than a little.
  auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
      count += d > 24;
    }
    return static_cast<double>(count) / static_cast<double>(a.size());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("NumLock ") + c.numLock);
    for (const auto& [scancode, angle] : {std::pair{c.one, -0.5235988f}, std::pair{c.three, 0.5235988f}}) {
      const int key = Plat_VirtualKeyFromScancode(scancode);
      Script().HoldKey(key, FrameIndex(), FrameIndex() + 60);
      Run(60);
      EXPECT_NEAR(mode->GetOrbitAngle(), angle, 0.01f) << "key " << key;
      const std::vector<uint32_t> turned = DrawnFrame();
      ASSERT_EQ(turned.size(), middle.size());
      EXPECT_GT(changed(middle, turned), 0.2) << "key " << key;
      // Let go: back to the middle.
      Run(60);
      EXPECT_NEAR(mode->GetOrbitAngle(), 0.0f, 0.01f);
    }
  }
}

// Score play from saved level 5 with every screen left standing 1,200 frames (20 s)
// before it is answered: the tutorial on the way in, "presstostart" after the intro,
// the pause menu and its leave question while building, the reward panel, the name
// entry and the final screen (save, play again from level 1 with the intro, and
// after the five levels of that run leave). Each lays its texts out anew every
// frame, so none runs out of room for them; the last held frame of the final screen
// is drawn.
TEST_F(InventRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  SetSavedLevel(5);
  StoreHiScoreTable(0, CHiScoreTable());
  HoldTutorialOnTheWayIn(CInvent::NAME, kHeld);
  CInvent* mode = Enter<CInvent>(CInvent::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(HeldTutorial(), "INVENT.PSS picture");
  ASSERT_TRUE(mode->IsScoreMode());
  SetDrawing(false);
  Clock().SetDelta(1.0 / 20.0);
  CScorePlayEnd& end = mode->GetEnd();
  // The 2D part of the mode's drawing, over the scene.
  auto screens = [&] {
    if (mode->GetState() == 2)
      mode->GetRewardPanel()->Render();
    end.Render();
    CHintMessage::GetInstance()->Draw();
    mode->GetGUI().Render();
    mode->GetPause()->Render();
  };
  // The built shape solved level after level up to 5; Select on the reward panel
  // opens the name entry.
  auto buildToTheEnd = [&](bool holdPanel) {
    for (int level = mode->GetLevel(); level <= 5; ++level) {
      ASSERT_TRUE(RunUntil([&] { return mode->GetState() == 1 && mode->GetLevel() == level; }, 100)) << level;
      SolveByOperations(mode->GetBoard());
      ASSERT_FALSE(HasFatalFailure());
      Run(1);
    }
    ASSERT_EQ(mode->GetState(), 2);
    if (holdPanel) {
      HoldOpen(kHeld, screens);
      ASSERT_EQ(mode->GetState(), 2);
    }
    PressNow("Menu", "Select");
    ASSERT_EQ(mode->GetState(), 3);
  };

  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(mode->IsWaitingForStart());
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), 1);
  HoldPauseThenItsLeaveQuestion(*mode->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  buildToTheEnd(true);
  ASSERT_FALSE(HasFatalFailure());
  HoldScoreEndThenSave(*end.GetHiScoreScreen(), *end.GetFinalScreen(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(mode->GetState(), 3);
  // Play again: from level 1, through white to the intro.
  TakeFinalChoice(*end.GetFinalScreen(), 1);
  ASSERT_EQ(mode->GetState(), 4);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  EXPECT_EQ(mode->GetLevel(), 1);
  EXPECT_FALSE(end.IsActive());
  PressNow("Menu", "Select");

  // The run of the five levels ends on the final screen too, and its last choice leaves.
  buildToTheEnd(false);
  ASSERT_FALSE(HasFatalFailure());
  NameThenLeaveForTheMainMenu(*end.GetHiScoreScreen(), *end.GetFinalScreen());
}

TEST(InventFatalDeathTest, TooManyChoicesAndTheActionButton) {
  EXPECT_EXIT(CInvent().GetEnd().Choose(3), testing::ExitedWithCode(1), "invent:814> too many choices");
  EXPECT_EXIT(CInvent().InitActionButton(), testing::ExitedWithCode(1),
              "Invent:147> Action button inicialization not implemented");
}

}  // namespace

namespace {

// A visit from the world as the player sees it at each of the player's screen
// sizes: the machine at "presstostart", building, the pause held open (its key
// list whole in its box, with no scrolling) and, the block built, the end with its
// stamp.
using InventScreens = CScreensRun<InventRun>;

TEST_P(InventScreens, TheMachineThePauseAndTheStampShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  CInvent* mode = Enter<CInvent>(CInvent::NAME, "World");
  ASSERT_NE(mode, nullptr);
  Clock().SetDelta(1.0 / 20.0);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "start";
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), 1);
  Run(10);
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "building";
  HoldPauseAndLook(*mode->GetPause());
  ASSERT_FALSE(HasFatalFailure());
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ExpectPauseRowsInView(DrawnScreen(), *mode->GetPause()->GetScreen(), "pause");
  PressNow("Common", "Pause");
  ASSERT_FALSE(mode->GetPause()->IsActive());
  SolveByOperations(mode->GetBoard());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == 2; }, 40));
  Run(2);
  ExpectStampDrawn(DrawnScreen(), *mode->GetRewardPanel(), "end screen");
}

// Level 1 from the chapter page as a player builds it at each of the player's
// screens, twice in one run of the game: the keys only, the machine's own camera
// (keypad 1 held for the far sides).
// The frame at "presstostart", with the top layer of four built and with the block
// solved shows the construction's cubes, left of the middle and large enough to
// tell apart, over most of the place they stand in. Solved,
// the score play goes on to level 2, and leaving through the pause goes back to the
// menu, from where the chapter page opens level 1 again.
TEST_P(InventScreens, LevelOneBuiltByKeysFromTheChapterPageTwice) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  ASSERT_EQ(CGameData::GetInstance()->Load(false), 0);  // the sample save opens the chapter
  SetSavedLevel(1);
  // The construction's box on the frame: its cubes' corners as the camera shows them.
  auto constructionRect = [](CInvent* mode, const SFrame& frame) {
    const CCubeMgr* built = mode->GetBoard()->GetBuilt();
    const QMatrix& viewProjection = mode->GetCamera().GetViewProjection();
    SPixelRect r{frame.width, frame.height, 0, 0};
    for (int i = 0; i < CCubeMgr::CELLS; ++i)
      if (const CCube* cube = built->GetCube(i))
        for (const QVec3& corner : cube->m_avCorners) {
          QVec3 clip;
          Vec3TransformCoord(&clip, &corner, &viewProjection);
          const int x = static_cast<int>((clip.x + 1) / 2 * static_cast<float>(frame.width));
          const int y = static_cast<int>((1 - clip.y) / 2 * static_cast<float>(frame.height));
          r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)};
        }
    return r;
  };
  // The frame with and without the construction: its cubes cover most of their box.
  auto expectConstructionShows = [&](CInvent* mode, const char* what) {
    SCOPED_TRACE(what);
    const SFrame with = DrawnScreen();
    ASSERT_EQ(with.width, GetParam().width);
    EXPECT_TRUE(HasNoFlatRegion(with));
    CCubeMgr* built = mode->GetBoard()->GetBuilt();
    const SPixelRect box = constructionRect(mode, with);
    EXPECT_GT(box.x1 - box.x0, with.width / 40) << "the construction is too small to see";
    EXPECT_LT(box.x1, with.width / 2) << "the construction stands left of the middle";
    built->SetShown(false);
    const SFrame without = DrawnScreen();
    built->SetShown(true);
    EXPECT_TRUE(Covers(with, without, Inner(box, 0.8f, 0.8f), 0.5f));
  };
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    CInvent* mode = EnterFromChapters<CInvent>(CInvent::NAME);
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->IsScoreMode());
    SetDrawing(false);
    Clock().SetDelta(1.0 / 20.0);
    ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
    EXPECT_EQ(mode->GetLevel(), 1);
    expectConstructionShows(mode, "presstostart");
    PressNow("Menu", "Select");
    ASSERT_EQ(mode->GetState(), 1);
    Clock().SetDelta(1.0 / 30.0);
    CCubeMgr* built = mode->GetBoard()->GetBuilt();
    // The top layer of four first, then the layer under it.
    const auto topLayer = kSeatScript.begin() + 6;
    Build(built, std::vector<const char*>(kSeatScript.begin(), topLayer));
    ASSERT_EQ(built->CountCubes(), 4);
    expectConstructionShows(mode, "top layer");
    Build(built, std::vector<const char*>(topLayer, kSeatScript.end()));
    ASSERT_EQ(built->CountCubes(), 6);
    Script().HoldPad(0, 10, FrameIndex(), FrameIndex() + 20000);
    Build(built, kKeypadOneScript);
    ResetScript();  // keypad 1 let go
    ASSERT_TRUE(built->IsSolved()) << built->CountCubes() << " cubes";
    EXPECT_EQ(mode->GetState(), 6);
    EXPECT_LT(mode->GetOrbitAngle(), -0.15f) << "built with the camera swung";
    expectConstructionShows(mode, "solved");
    // Score play goes on to level 2, the camera back at the seat; the pause leaves
    // it for the menu.
    ASSERT_TRUE(RunUntil([&] { return mode->GetState() == 1 && mode->GetLevel() == 2; }, 100));
    Run(60);
    EXPECT_NEAR(mode->GetOrbitAngle(), 0.0f, 0.05f);
    PressNow("Common", "Pause");
    ASSERT_TRUE(mode->GetPause()->IsActive());
    ConfirmLeaveFromPause(*mode->GetPause());
    ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); },
                         400));
    EXPECT_EQ(SavedLevel(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, InventScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
