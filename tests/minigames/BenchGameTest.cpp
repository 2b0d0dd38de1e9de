// The mini-game bench proven on its own test mode over the sample game: entered from
// the main menu (score play) and from the world (story play) through the game logic,
// played by scripted keys on the test clock; and the widgets every mini-game ends
// with, the reward panel and the digit sprites, counted and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>

#include "game/CFinalScreen.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CMyFont.h"
#include "minigames/common/CNumberSprites.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/common/CScorePlayEnd.h"
#include "resources/qwresource.h"
#include "support/BenchGameMode.h"
#include "support/MiniGameBench.h"

namespace {

constexpr int kBenchReturn = 13;

class BenchGame : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    m_pMode = new CBenchGameMode;
    Manager()->RegisterMode(CBenchGameMode::NAME, m_pMode);
  }
  // The mode entered; the game started (Select pressed and released).
  CBenchGameMode* EnterAndStart(const char* from) {
    CBenchGameMode* mode = Enter<CBenchGameMode>(CBenchGameMode::NAME, from);
    if (!mode)
      return nullptr;
    Script().Press("Menu", "Select", 0);
    Run(2);
    EXPECT_EQ(mode->GetState(), CBenchGameMode::STATE_PLAY);
    return mode;
  }
  // Plays to the result: the game's length and the panel's count of 4 s.
  void PlayToResult(CBenchGameMode* mode) {
    ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CBenchGameMode::STATE_RESULT; }, 200));
  }
  static void SetTable(int index, std::initializer_list<int> scores) {
    CHiScoreTable table;
    int row = 0;
    for (int score : scores)
      table.SetScore(row++, score);
    StoreHiScoreTable(index, table);
  }
  static std::vector<int> Scores(const CHiScoreTable& table) {
    std::vector<int> scores;
    for (int row = 0; row < CHiScoreTable::ROWS; ++row)
      scores.push_back(table.GetScore(row));
    return scores;
  }
  // A score-play run to the final screen; what the run leaves behind.
  struct SRun {
    std::vector<SSoundStart> sounds;
    std::vector<int> scores;
    std::string name;
    float played;
    float gameTime;
    int nextRand;
  };
  SRun PlayScoreRun() {
    CBenchGameMode* mode = EnterAndStart("MainMenu");
    if (!mode)
      return {};
    mode->m_iEarns = 450;
    PlayToResult(mode);
    PressNow("Menu", "Select");
    for (int key : {int{'L'}, int{'U'}, int{'N'}, kBenchReturn})
      PressKeyNow(key);
    PressNow("Menu", "Select");
    const CHiScoreTable table = Table(0);
    return {Sounds().starts, Scores(table), table.GetEntry(1)->name, mode->GetPlayed(), g_fGameTime, Plat_Rand()};
  }

  CBenchGameMode* m_pMode = nullptr;
};

TEST_F(BenchGame, LoadsUnderALoadingScreenOf1000StepsAndStartsWhenSelectIsReleased) {
  CBenchGameMode* mode = Enter<CBenchGameMode>(CBenchGameMode::NAME);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetLoadSteps(), 1000);
  EXPECT_EQ(g_pLoadScreen, nullptr);
  EXPECT_TRUE(mode->IsScorePlay());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "MainMenu");
  // The phrase "presstostart", its key markup turned into the key's picture.
  const std::string hint = CHintMessage::GetInstance()->GetText();
  EXPECT_EQ(hint.rfind("Press ", 0), 0u) << hint;
  EXPECT_NE(hint.find(" to start"), std::string::npos) << hint;
  EXPECT_TRUE(CHintMessage::GetInstance()->IsVisible());
  Script().Hold("Menu", "Select", 0, 10);
  Run(10);
  EXPECT_EQ(mode->GetState(), CBenchGameMode::STATE_WAIT_START);  // held: still waiting
  Run(1);
  EXPECT_EQ(mode->GetState(), CBenchGameMode::STATE_PLAY);  // released
  EXPECT_FALSE(CHintMessage::GetInstance()->IsVisible());
  Run(30);
  EXPECT_NEAR(mode->GetPlayed(), 30.0f / 60.0f, 1e-4f);
  EXPECT_NEAR(mode->m_FrameTime.dt, 1.0f / 60.0f, 1e-6f);
}

TEST_F(BenchGame, PauseFreezesTheGameAndItsLeaveChoiceLeaves) {
  CBenchGameMode* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  Run(10);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  const float played = mode->GetPlayed();
  Run(20);
  EXPECT_EQ(GetFrameTime(), 0.0f);
  EXPECT_EQ(mode->m_FrameTime.dt, 0.0f);
  EXPECT_EQ(mode->GetPlayed(), played);
  ConfirmLeaveFromPause(*mode->GetPause());
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 200));
  EXPECT_EQ(g_bGamePaused, 0);
}

TEST_F(BenchGame, StoryPlayPaysTheWalletAndReturnsToTheWorld) {
  CBenchGameMode* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScorePlay());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");
  const int before = Wallet();
  const std::vector<int> table = Scores(Table(0));
  mode->m_iEarns = 120;
  PlayToResult(mode);
  EXPECT_EQ(Sounds().Count("General\\Sounds\\menuX"), 1);
  Run(60);
  EXPECT_EQ(mode->GetPanel()->GetShown(), 60);  // 120 x sqrt(1 s / 4 s)
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 300));
  EXPECT_EQ(Wallet(), before + 120);
  EXPECT_EQ(Scores(Table(0)), table);  // no table in story play
}

TEST_F(BenchGame, ScorePlayInsertsTheScoreWithItsNameAndOffersTheThreeChoices) {
  SetTable(0, {500, 400, 300, 200, 100});
  const SRun run = PlayScoreRun();
  // 450 goes between 500 and 400; 100 drops out.
  EXPECT_EQ(run.scores, (std::vector<int>{500, 450, 400, 300, 200}));
  EXPECT_EQ(run.name, "LUN");
  auto* mode = static_cast<CBenchGameMode*>(Manager()->GetCurrentMode());
  ASSERT_EQ(mode, m_pMode);
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  EXPECT_EQ(Wallet(), 0);  // score play pays nothing

  // 0: saved, and the screen stays.
  std::remove("Halvereen.sav");
  PressNow("Menu", "Select");
  EXPECT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  EXPECT_TRUE(std::ifstream("Halvereen.sav").good());
  // 1: played again from the start.
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CBenchGameMode::STATE_WAIT_START);
  EXPECT_FALSE(mode->GetEnd().IsActive());
  // 2 (after a second game): the mode is left for the main menu.
  mode->m_iEarns = 10;
  PressNow("Menu", "Select");
  PlayToResult(mode);
  PressNow("Menu", "Select");
  EXPECT_FALSE(mode->GetEnd().IsEnteringName());  // 10 takes no row
  PressNow("Menu", "Select");
  PressNow("Menu", "Down");
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

using BenchGameDeathTest = BenchGame;

TEST_F(BenchGameDeathTest, AChoiceOutsideTheSetIsTheModesFatalError) {
  CBenchGameMode* mode = Enter<CBenchGameMode>(CBenchGameMode::NAME);
  ASSERT_NE(mode, nullptr);
  EXPECT_EXIT(mode->GetEnd().Choose(3), testing::ExitedWithCode(1), "BenchGame:99> too many choices");
}

TEST_F(BenchGame, OneScriptAndSeedGiveEqualRuns) {
  SetTable(0, {500, 400, 300, 200, 100});
  Seed(7);
  const SRun first = PlayScoreRun();
  SetTable(0, {500, 400, 300, 200, 100});
  ClearSounds();
  Seed(7);
  const SRun second = PlayScoreRun();
  EXPECT_FALSE(first.sounds.empty());
  EXPECT_EQ(first.sounds, second.sounds);
  EXPECT_EQ(first.scores, second.scores);
  EXPECT_EQ(first.name, second.name);
  EXPECT_EQ(first.played, second.played);
  EXPECT_EQ(first.gameTime, second.gameTime);
  EXPECT_EQ(first.nextRand, second.nextRand);
  // Fed values come back in turn, then the last one.
  Feed({5, 40000, 9});
  EXPECT_EQ(Plat_Rand(), 5);
  EXPECT_EQ(Plat_Rand(), 40000 & 0x7FFF);
  EXPECT_EQ(Plat_Rand(), 9);
  EXPECT_EQ(Plat_Rand(), 9);
}

// ---- the reward panel

TEST_F(BenchGame, RewardPanelCountsUpBySquareRootOfTimeOverFourSeconds) {
  ASSERT_NE(Enter<CBenchGameMode>(CBenchGameMode::NAME), nullptr);
  CRewardPanel panel;
  panel.SetAmount(1000);
  panel.Start();
  const struct {
    float seconds;
    int shown;
  } steps[] = {{0.5f, 353}, {1.0f, 500}, {2.0f, 707}, {3.5f, 935}, {4.0f, 1000}, {6.0f, 1000}};
  float t = 0;
  for (const auto& step : steps) {
    panel.Update(step.seconds - t);
    t = step.seconds;
    EXPECT_EQ(panel.GetShown(), step.shown) << step.seconds << " s";
    EXPECT_EQ(panel.IsDone(), step.seconds >= 4.0f);
  }
  // 0 ends at the first update.
  panel.SetAmount(0);
  panel.Start();
  EXPECT_FALSE(panel.IsDone());
  panel.Update(0.001f);
  EXPECT_TRUE(panel.IsDone());
  // Finish before Start shows it all.
  panel.SetAmount(250);
  panel.Finish();
  EXPECT_EQ(panel.GetShown(), 250);
  EXPECT_TRUE(panel.IsDone());
  // Hidden: the count holds; without the money: done at once.
  panel.SetAmount(400);
  panel.Start();
  panel.m_bVisible = false;
  panel.Update(2.0f);
  EXPECT_EQ(panel.GetShown(), 0);
  EXPECT_FALSE(panel.IsDone());
  panel.SetEnabled(false);
  EXPECT_TRUE(panel.IsDone());
}

// Counts the pixels of a rectangle whose colour is near `rgb`.
int CountNear(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1, uint32_t rgb, int tolerance) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 800 + x];
      bool near = true;
      for (int shift : {16, 8, 0})
        near = near && std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((rgb >> shift) & 255)) <= tolerance;
      count += near ? 1 : 0;
    }
  return count;
}

TEST_F(BenchGame, RewardPanelDrawsItsStampAboveTheCentreAndTheMoneyOverFourShadows) {
  CBenchGameMode* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  PlayToResult(mode);
  mode->GetPanel()->Finish();
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  // The "welldone" stamp: 1.40625 x 0.2395833 half heights (422 x 72 pixels) centred
  // 0.3472222 half heights (104 pixels) above the centre: rows 160..232, columns 189..611.
  const uint32_t stamp = 0x33994D;  // its bar colour
  EXPECT_GT(CountNear(pixels, 200, 162, 600, 170, stamp, 12), 1000);
  EXPECT_GT(CountNear(pixels, 200, 222, 600, 230, stamp, 12), 1000);
  EXPECT_EQ(CountNear(pixels, 150, 140, 650, 156, stamp, 12), 0);
  EXPECT_EQ(CountNear(pixels, 150, 236, 650, 250, stamp, 12), 0);
  // The money: text (74, 94, 128) on shadows (0, 4, 41), doubled to bytes.
  EXPECT_GT(CountNear(pixels, 250, 295, 550, 340, 0x94BCFF, 24), 20);
  EXPECT_GT(CountNear(pixels, 250, 295, 550, 340, 0x000852, 12), 20);
  // Rating 3: the money alone.
  mode->GetPanel()->SetRating(3);
  const std::vector<uint32_t> noStamp = DrawnFrame();
  EXPECT_EQ(CountNear(noStamp, 150, 150, 650, 240, stamp, 12), 0);
  EXPECT_GT(CountNear(noStamp, 250, 295, 550, 340, 0x94BCFF, 24), 20);
  // Disabled: the stamp alone.
  mode->GetPanel()->SetRating(0);
  mode->GetPanel()->SetEnabled(false);
  const std::vector<uint32_t> stampOnly = DrawnFrame();
  EXPECT_GT(CountNear(stampOnly, 200, 162, 600, 170, stamp, 12), 1000);
  EXPECT_EQ(CountNear(stampOnly, 250, 295, 550, 340, 0x94BCFF, 24), 0);
}

// The amount follows its caption: the caption is centred on the screen's middle and
// the digits start where it ends, right of its last letter, not over its second half.
TEST_F(BenchGame, RewardPanelsAmountStartsWhereItsCentredCaptionEnds) {
  CBenchGameMode* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  CRewardPanel panel;
  panel.SetRating(3);
  panel.SetAmount(8888);
  panel.Finish();
  const std::vector<uint32_t> pixels = DrawnFrame([&] { panel.Render(); });
  ASSERT_EQ(pixels.size(), 800u * 600u);
  // The last of the five copies stays in the batch: the caption's quads, then the four digits'.
  const std::string caption = CPhraseManager::GetInstance()->GetPhrase("moneyearned");
  const int captionQuads = static_cast<int>(caption.size());
  const CMyFont* font = panel.GetFont();
  ASSERT_EQ(font->GetVertexCount(), 6 * (captionQuads + 4));
  float captionLeft = 1e9f, captionRight = -1e9f, digitsLeft = 1e9f;
  for (int q = 0; q < captionQuads + 4; ++q) {
    const SFontVertex* v = font->GetVertices() + 6 * q;
    const float left = v[0].x, right = v[4].x;
    if (q < captionQuads) {
      if (caption[static_cast<size_t>(q)] == ' ')
        continue;
      captionLeft = std::min(captionLeft, left);
      captionRight = std::max(captionRight, right);
    } else {
      digitsLeft = std::min(digitsLeft, left);
    }
  }
  EXPECT_NEAR((captionLeft + captionRight) / 2, 2048.0f, 3.0f) << "the caption centred";
  EXPECT_GE(digitsLeft, captionRight) << "the digits after the caption";
  // Pixels: the digits' letters (74, 94, 128) right of the caption's end.
  const int end = static_cast<int>((captionRight - 1792) / 512 * 800);
  EXPECT_GT(CountNear(pixels, end, 295, 800, 340, 0x94BCFF, 24), 20);
}

// ---- digit sprites

class DigitCells : public BenchGame {
 protected:
  // The number drawn alone: height 90 layout units at scale 1/300 (90 pixels), x
  // from the screen centre, top at row 100.
  std::vector<uint32_t> Drawn(int value, int alignment, float x, int minDigits, bool zeros) {
    CTexRes* atlas = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "gui-num");
    EXPECT_NE(atlas, nullptr);
    CNumberSprites sprites;
    sprites.SetTexture(atlas ? atlas->m_pTexture : nullptr);
    sprites.SetSize(90);
    sprites.SetPosition(x, 100);
    sprites.SetAlignment(alignment);
    sprites.SetMinDigits(minDigits, zeros);
    return DrawnFrame([&] { sprites.Draw(value); });
  }
  static bool Ink(const std::vector<uint32_t>& pixels, int x, int y) {
    return ((pixels[static_cast<size_t>(y) * 800 + x] >> 16) & 255) > 128;
  }
  static int InkCount(const std::vector<uint32_t>& pixels) {
    int count = 0;
    for (uint32_t p : pixels)
      count += ((p >> 16) & 255) > 128 ? 1 : 0;
    return count;
  }
};

TEST_F(DigitCells, FillCellsShowZerosOrBlanksAndAlignmentCountsThem) {
  ASSERT_NE(Enter<CBenchGameMode>(CBenchGameMode::NAME), nullptr);
  // Cells 60 wide, 52.5 apart: the first from column 407.5, the second from 460.
  // Probed down their middles at the top bar (row 118) and the middle bar (row 146).
  const std::vector<uint32_t> zeros = Drawn(5, CNumberSprites::ALIGN_LEFT, 0, 2, true);
  EXPECT_TRUE(Ink(zeros, 437, 118));    // "0": top bar
  EXPECT_FALSE(Ink(zeros, 437, 146));   // "0": no middle bar
  EXPECT_TRUE(Ink(zeros, 490, 146));    // "5": middle bar
  const std::vector<uint32_t> blanks = Drawn(5, CNumberSprites::ALIGN_LEFT, 0, 2, false);
  EXPECT_FALSE(Ink(blanks, 437, 118));  // a blank cell
  EXPECT_TRUE(Ink(blanks, 490, 146));   // "5" still in the second place
  EXPECT_GT(InkCount(blanks), 0);
  // Right alignment ends the last advance at x; centring takes half the width with
  // the fill cells: each draws what left alignment draws from the shifted x.
  EXPECT_EQ(Drawn(88, CNumberSprites::ALIGN_RIGHT, 0, 0, false), Drawn(88, CNumberSprites::ALIGN_LEFT, -105, 0, false));
  EXPECT_EQ(Drawn(5, CNumberSprites::ALIGN_CENTRE, 0, 3, false),
            Drawn(5, CNumberSprites::ALIGN_LEFT, -78.75f, 3, false));
  EXPECT_EQ(InkCount(Drawn(-5, CNumberSprites::ALIGN_LEFT, 0, 0, false)), 0);
}

}  // namespace
