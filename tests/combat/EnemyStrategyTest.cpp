// The monster strategy: pattern, bluff and cheat shares read per kind from the
// strategy file, the defence weights and their learning, and the weights' trip
// through the save slot. Seeded random numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CEnemyStrategy.h"
#include "game/CGameData.h"
#include "platform/win/PlatRand.h"
#include "support/ResourceWorld.h"
#include "tools/formats/CombatConfigFiles.h"

namespace {

// Each test starts from reset defence weights and a fixed random seed, and the weights are reset
// again afterwards, because GetStrategyWeights() hands out a table that lives outside the strategy
// objects and that ChooseDefence changes.
class EnemyStrategy : public CResourceWorld {
 protected:
  EnemyStrategy() : CResourceWorld(false) {}
  void SetUp() override {
    CResourceWorld::SetUp();
    GetStrategyWeights().Reset();
    Plat_SRand(1234);
  }
  void TearDown() override {
    GetStrategyWeights().Reset();
    CResourceWorld::TearDown();
  }
  // Call it before building the strategy under test. A failed assertion here leaves only this
  // helper, not the calling test.
  void Rows(const std::vector<SEnemyStrategyRow>& rows) {
    const std::string text = WriteEnemyStrategy(rows);
    ASSERT_FALSE(text.empty());
    Data("Combat\\Common\\Config\\Enemy_strategy.xml", text);
  }
};

TEST_F(EnemyStrategy, LastMatchingRowWinsAndThePatternCycles) {
  // Kind 3 has two rows and the second replaces the first, so the bluff is 0 and not 0.5. The
  // letters w, s and m read as 0, 1 and 2, and x falls back to 0.
  Rows({{3, "mmm", 0.5f, 0.5f}, {4, "w", 0, 0}, {3, "wsmx", 0, 0.25f}});
  CEnemyStrategy s(3);
  EXPECT_EQ(s.GetPattern(), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_FLOAT_EQ(s.GetBluff(), 0);
  EXPECT_FLOAT_EQ(s.GetCheat(), 0.25f);
  const int expected[] = {0, 1, 2, 0, 0, 1, 2, 0};
  for (int e : expected)
    EXPECT_EQ(s.ChooseAttack(10), e);
}

TEST_F(EnemyStrategy, LowEnergyTurnsMegaIntoFastOrStrong) {
  Rows({{1, "m", 0, 0}});
  CEnemyStrategy s(1);
  for (int i = 0; i < 40; ++i)
    EXPECT_LT(s.ChooseAttack(3), 2);
  EXPECT_EQ(s.ChooseAttack(4), 2);
}

TEST_F(EnemyStrategy, BluffOneMakesEveryAttackRandomAndStillMovesTheSlot) {
  // The pattern "www" alone would give only kind 0, so a 1 or 2 seen below comes from the bluff.
  Rows({{2, "www", 1, 0}});
  CEnemyStrategy s(2);
  int seen[3] = {};
  for (int i = 0; i < 60; ++i)
    ++seen[s.ChooseAttack(10)];
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(s.GetCurrentSlot(), 0);  // 60 moves over three entries
}

TEST_F(EnemyStrategy, EmptyPatternOrNoFileGivesRandomKinds) {
  CEnemyStrategy none(5);  // no file
  EXPECT_TRUE(none.GetPattern().empty());
  Rows({{5, "", 0, 0}});
  CEnemyStrategy empty(5);
  int seen[3] = {};
  for (int i = 0; i < 60; ++i) {
    ++seen[none.ChooseAttack(10)];
    ++seen[empty.ChooseAttack(10)];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

TEST_F(EnemyStrategy, CheatOneCopiesThePrediction) {
  Rows({{0, "w", 0, 1}});
  CEnemyStrategy s(0);
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(s.ChooseDefence(p, 6), p);
}

TEST_F(EnemyStrategy, EnergyThreeLeavesMegaOutOfTheDraw) {
  CEnemyStrategy s(0);
  CStrategyWeights& w = GetStrategyWeights();
  for (int i = 0; i < 200; ++i) {
    // ChooseDefence also learns, so without the reset 200 predictions of fast would wear the other
    // weights down to the floor.
    w.Reset();
    EXPECT_NE(s.ChooseDefence(0, 3), 2);
  }
  int megas = 0;
  for (int i = 0; i < 200; ++i) {
    w.Reset();
    megas += s.ChooseDefence(0, 4) == 2;
  }
  EXPECT_GT(megas, 0);
}

TEST_F(EnemyStrategy, FastGrowsByTwoUntilTheOthersReachTheFloor) {
  CEnemyStrategy s(0);
  CStrategyWeights& w = GetStrategyWeights();
  // Each prediction of fast takes 1 from both others and adds 2 to it: after 20 rounds the weights
  // are 70, 10 and 10, and the last five rounds change nothing.
  for (int i = 1; i <= 25; ++i) {
    s.ChooseDefence(0, 7);
    const int lost = std::min(i, 20);
    EXPECT_EQ(w.Strong(7), 30 - lost) << i;
    EXPECT_EQ(w.Mega(7), 30 - lost) << i;
    EXPECT_EQ(w.Fast(7), 30 + 2 * lost) << i;
  }
  EXPECT_EQ(w.Fast(6), 30);  // other energies untouched
  // With one weight at the floor the predicted kind gains only the other's loss.
  s.ChooseDefence(1, 7);
  EXPECT_EQ(w.Fast(7), 69);
  EXPECT_EQ(w.Mega(7), 10);
  EXPECT_EQ(w.Strong(7), 11);
}

TEST_F(EnemyStrategy, EnergyOutsideTheTableIsClamped) {
  CEnemyStrategy s(0);
  CStrategyWeights& w = GetStrategyWeights();
  // Energy 0 lands in row 3 and 15 in row 10; one prediction of mega makes 30 + 2 there.
  s.ChooseDefence(2, 0);
  EXPECT_EQ(w.Mega(3), 32);
  s.ChooseDefence(2, 15);
  EXPECT_EQ(w.Mega(10), 32);
}

TEST_F(EnemyStrategy, WeightsTravelWithTheSaveSlot) {
  CStrategyWeights& w = GetStrategyWeights();
  CSaveSlot fresh;
  CStrategyWeights fromFresh;
  // A value other than 30 shows that loading a fresh slot overwrites it.
  fromFresh.Set(0, 1);
  fromFresh.LoadFromSlot(fresh);
  for (int i = 0; i < CStrategyWeights::COUNT; ++i)
    EXPECT_EQ(fromFresh.Get(i), 30);
  w.Set(5, 44);
  w.Set(23, 11);
  CGameData* data = CGameData::GetInstance();
  data->CaptureState(0);
  // Weight i is an int at 53324 + 4 * i, so weight 5 sits at 53344.
  EXPECT_EQ(data->GetLiveSlot().GetInt(53324 + 5 * 4), 44);
  EXPECT_EQ(data->GetLiveSlot().GetInt(53324 + 23 * 4), 11);
  // Wiped so that 44 and 11 can only come back through the slot.
  w.Reset();
  data->RestoreState();
  EXPECT_EQ(w.Get(5), 44);
  EXPECT_EQ(w.Get(23), 11);
}

}  // namespace
