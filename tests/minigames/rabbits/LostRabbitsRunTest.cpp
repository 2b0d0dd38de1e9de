// The lost-rabbits game played through the game logic over the sample meadow:
// entered from the world (story play) and from the main menu (score play), started
// with [Menu] "Select", the rabbits herded into the house, the money, the screens.
#include <gtest/gtest.h>

#include <cmath>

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
};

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
  Run(60);
  SetDrawing(true);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_FALSE(frame.empty());
  SetDrawing(false);
  const int before = Wallet();
  PressNow("Menu", "Select");
  EXPECT_EQ(Wallet() - before, expected);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

}  // namespace
