// The lost-rabbits game played through the game logic over the sample meadow:
// entered from the world (story play) and from the main menu (score play), started
// with [Menu] "Select", the rabbits herded into the house, the money, the screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "game/CFinalScreen.h"
#include "game/CHiScoreScreen.h"
#include "game/CPauseScreen.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "support/MiniGameBench.h"
#include "tools/samplegame/SampleRabbits.h"

namespace {

class LostRabbitsRun : public CMiniGameBench {
 protected:
  CLostRabbits* EnterAndStart(const char* from) {
    auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, from);
    if (!mode)
      return nullptr;
    EXPECT_TRUE(mode->IsLoaded());
    EXPECT_TRUE(mode->IsWaitingForStart());
    SetDrawing(false);
    Script().Press("Menu", "Select", FrameIndex());
    Run(3);
    EXPECT_FALSE(mode->IsWaitingForStart());
    EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
    return mode;
  }
  // The herder: rabbit i set down 100 units from the house on the meadow's side,
  // Luna 40 behind it; it flees into the house. Luna then waits at the house
  // until it is caged, so that the caged ones stay in.
  bool Herd(CLostRabbits* mode, int i) {
    const QVec3 house = mode->GetHousePosition();
    const QVec3 out(-0.70710678f, -0.70710678f, 0);
    CRabbit& rabbit = mode->GetRabbit(i);
    // Set down between its hops.
    if (!RunUntil([&] { return rabbit.GetState() == CRabbit::STATE_IDLE && rabbit.GetAnim() <= CRabbit::ANIM_IDLE3; },
                  300))
      return false;
    mode->GetRabbit(i).SetPosition(house + out * 100 + QVec3(0, 0, 2));
    mode->GetLuna().SetPosition(house + out * 140);
    const bool safe = RunUntil([&] { return mode->GetRabbit(i).IsSafe(); }, 300);
    mode->GetLuna().SetPosition(house);
    return safe && RunUntil([&] { return mode->GetRabbit(i).IsCaged(); }, 600);
  }
  bool PlayUntilState(CLostRabbits* mode, int state, int frames) {
    return RunUntil([&] { return mode->GetState() == state; }, frames);
  }
  void PressNow(const char* section, const char* action) {
    Script().Press(section, action, FrameIndex());
    Run(2);
  }
  void PressKeyNow(int key) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  static std::vector<QVec3> Places(CLostRabbits* mode) {
    std::vector<QVec3> places;
    for (int i = 0; i < CLostRabbits::RABBITS; ++i)
      places.push_back(mode->GetRabbit(i).GetPosition());
    return places;
  }
};

TEST_F(LostRabbitsRun, ScorePlayTimesOutIntoTableThreeAndReplaysAtOnceWithNewPlaces) {
  CHiScoreTable table;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    table.SetScore(row, 500 - 100 * row);
  StoreHiScoreTable(3, table);
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsScorePlay());
  // Five caged, then the clock runs out: 75 a rabbit, "welldone".
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  ClearSounds();
  mode->SetElapsed(98.99f);
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 10));
  EXPECT_EQ(mode->GetCagedCount(), 5);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 375);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
  EXPECT_EQ(mode->GetElapsed(), 99);
  EXPECT_FALSE(mode->GetGUI().GetClock().IsRunning());
  // The caged ones stay in after the end.
  Run(12 * 60);
  EXPECT_EQ(mode->GetCagedCount(), 5);
  // The score into the third row with a name, then the final screen.
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_HISCORE);
  for (int key : {int{'L'}, int{'U'}, int{'N'}, 13})
    PressKeyNow(key);
  PressNow("Menu", "Select");
  EXPECT_EQ(Table(3).GetScore(2), 375);
  EXPECT_EQ(std::string(Table(3).GetEntry(2)->name), "LUN");
  EXPECT_EQ(Wallet(), 0);
  ASSERT_TRUE(mode->GetEnd().GetFinalScreen()->IsActive());
  // 1: a new game after the white fade, no start hint, the clock full and running.
  const std::vector<QVec3> before = Places(mode);
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_REPLAY_FADE);
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CLostRabbits::STATE_PLAY; }, 120));
  EXPECT_FALSE(mode->IsWaitingForStart());
  EXPECT_LT(mode->GetElapsed(), 0.1f);
  EXPECT_TRUE(mode->GetGUI().GetClock().IsRunning());
  EXPECT_TRUE(mode->GetLuna().HasControl());
  EXPECT_NE(Places(mode)[0].x, before[0].x);
}

TEST_F(LostRabbitsRun, NoRabbitCagedAtTheEndStillEarnsWelldoneAndDebugPlayNeverEnds) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  mode->m_bDebug = true;
  mode->SetElapsed(150);
  Run(30);
  EXPECT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  mode->m_bDebug = false;
  Run(1);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_RESULT);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 0);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
}

TEST_F(LostRabbitsRun, PauseStopsTheClockAndItsLeaveChoiceLeaves) {
  CLostRabbits* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  Run(30);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  const float elapsed = mode->GetElapsed();
  const float left = mode->GetGUI().GetClock().GetTimeLeft();
  Run(30);
  EXPECT_EQ(mode->GetElapsed(), elapsed);
  EXPECT_EQ(mode->GetGUI().GetClock().GetTimeLeft(), left);
  PressNow("Menu", "Up");
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetPause()->IsConfirmingExit());
  PressNow("Menu", "Right");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

TEST_F(LostRabbitsRun, TheModeHasNoActionButton) {
  CLostRabbits* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_DEATH(mode->InitActionButton(), "LostRabbits:139> Action button inicialization not implemented");
  EXPECT_DEATH(mode->GetEnd().Choose(3), "LostRabbits:695> too many choices");
}

TEST_F(LostRabbitsRun, AllCagedAtOncePaysTheWalletAndReturnsToTheWorld) {
  CLostRabbits* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsScorePlay());
  for (int i = 0; i < CLostRabbits::RABBITS; ++i)
    ASSERT_TRUE(Herd(mode, i)) << "rabbit " << i;
  ASSERT_TRUE(PlayUntilState(mode, CLostRabbits::STATE_RESULT, 600));
  EXPECT_EQ(mode->GetCagedCount(), 8);
  const int expected = static_cast<int>((99 - mode->GetElapsed()) * 25 + 600);
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), expected);
  EXPECT_GT(expected, 600);
  EXPECT_FALSE(mode->GetGUI().GetClock().IsRunning());
  EXPECT_FALSE(mode->GetLuna().HasControl());
  // Without control the keys do nothing, and the camera still follows her.
  const QVec3 luna = mode->GetLuna().GetPosition();
  Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 60);
  Run(60);
  EXPECT_NEAR(mode->GetLuna().GetPosition().x, luna.x, 1e-3f);
  EXPECT_NEAR(mode->GetLuna().GetPosition().y, luna.y, 1e-3f);
  // On screen: the counter panel top right and the clock top left, gone without the GUI.
  const std::vector<uint32_t> shown = DrawnFrame();
  mode->m_bShowGUI = false;
  const std::vector<uint32_t> hidden = DrawnFrame();
  mode->m_bShowGUI = true;
  ASSERT_EQ(shown.size(), 800u * 600u);
  ASSERT_EQ(hidden.size(), shown.size());
  auto changed = [&](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        count += shown[static_cast<size_t>(y) * 800 + x] != hidden[static_cast<size_t>(y) * 800 + x];
    return count;
  };
  EXPECT_GT(changed(560, 20, 780, 110), 2000);  // the counter panel
  EXPECT_GT(changed(10, 10, 110, 110), 1000);   // the clock
  const int before = Wallet();
  PressNow("Menu", "Select");
  EXPECT_EQ(Wallet() - before, expected);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

}  // namespace
